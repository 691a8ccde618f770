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
rem Les deux chemins ci-dessous sont a adapter ; on peut aussi les donner en arguments :
rem     demarrage-scourwell.cmd \\serveur\scourwell$ \\serveur\journaux$
setlocal
set "PARTAGE=\\serveur\scourwell$"
set "JOURNAUX=\\serveur\journaux$"
if not "%~1"=="" set "PARTAGE=%~1"
if not "%~2"=="" set "JOURNAUX=%~2"

"%PARTAGE%\ScourwellCmd.exe" /nettoyer "/journal:%JOURNAUX%\%COMPUTERNAME%.log"
exit /b %ERRORLEVEL%
