@echo off
rem Brindlecove Scourwell - script de demarrage de l'ordinateur (strategie de groupe).
rem
rem A chaque demarrage, chaque poste lance le nettoyage depuis le partage qui contient
rem ScourwellCmd.exe et sf.dat, et ajoute son compte rendu au journal de son nom sur le
rem partage des journaux. Le script tourne sous le compte SYSTEM : en reseau il parle
rem avec le compte de l'ordinateur, auquel les deux partages doivent etre ouverts
rem (lecture pour le programme, modification pour les journaux ; par exemple le groupe
rem "Ordinateurs du domaine").
rem
rem Le nettoyage n'a lieu qu'avec le sf.dat livre avec le programme. Pour un sf.dat a
rem vous, donnez son empreinte SHA-256 (certutil -hashfile sf.dat SHA256) dans EMPREINTE :
rem un sf.dat endommage ou remplace sur le partage ne supprime alors rien (code 2).
rem
rem Les chemins ci-dessous sont a adapter ; on peut aussi les donner en arguments :
rem     demarrage-scourwell.cmd \\serveur\scourwell$ \\serveur\journaux$ [EMPREINTE]
setlocal
set "PARTAGE=\\serveur\scourwell$"
set "JOURNAUX=\\serveur\journaux$"
set "EMPREINTE="
if not "%~1"=="" set "PARTAGE=%~1"
if not "%~2"=="" set "JOURNAUX=%~2"
if not "%~3"=="" set "EMPREINTE=%~3"
set "VERIFIE="
if defined EMPREINTE set "VERIFIE=/empreinte:%EMPREINTE%"

"%PARTAGE%\ScourwellCmd.exe" /nettoyer %VERIFIE% "/journal:%JOURNAUX%\%COMPUTERNAME%.log"
exit /b %ERRORLEVEL%
