<#
.SYNOPSIS
    Lance ScourwellCmd.exe sur une liste d'ordinateurs par la communication à distance de
    PowerShell et rassemble les codes de sortie et les journaux.

.DESCRIPTION
    Pour chaque ordinateur : une session (WinRM), ScourwellCmd.exe et sf.dat copiés dans un
    dossier temporaire de l'ordinateur, la détection ou le nettoyage lancé là, son journal
    rapporté dans le dossier -Journaux sous le nom de l'ordinateur, puis le dossier
    temporaire retiré. Rien n'est lu sur un partage depuis l'ordinateur distant : pas de
    « double saut » d'authentification.

    Le tableau final donne, par ordinateur, le code de sortie et son sens ; la commande
    ScourwellCmd.exe /bilan:<dossier des journaux> donne ensuite le tableau CSV.

.EXAMPLE
    .\Invoke-Scourwell.ps1 -ComputerName PC-01, PC-02 -Nettoyer

.EXAMPLE
    .\Invoke-Scourwell.ps1 -ComputerName PC-01 -Nettoyer -Empreinte (Get-FileHash -Algorithm SHA256 .\sf.dat).Hash
    Un sf.dat à vous : le nettoyage ne se fait qu'avec le sf.dat livré ou celui de cette empreinte.

.EXAMPLE
    Get-Content postes.txt | .\Invoke-Scourwell.ps1 -Dossier \\serveur\scourwell$ -Journaux C:\journaux
#>
[CmdletBinding()]
param(
    [Parameter(Mandatory = $true, ValueFromPipeline = $true)]
    [string[]] $ComputerName,

    # Le dossier qui contient ScourwellCmd.exe et sf.dat.
    [string] $Dossier = $PSScriptRoot,

    # Supprime les fichiers infectés et leurs valeurs de démarrage (sinon : détection seule).
    [switch] $Nettoyer,

    # L'empreinte SHA-256 d'un sf.dat à vous (sinon seul le sf.dat livré permet de nettoyer).
    [string] $Empreinte,

    # Où ranger les journaux rapportés, un fichier par ordinateur.
    [string] $Journaux = (Join-Path $PSScriptRoot 'journaux'),

    [System.Management.Automation.PSCredential] $Credential
)

begin {
    $ErrorActionPreference = 'Stop'
    $meanings = @{
        0 = 'aucun fichier infecté, tout a été analysé'
        1 = 'fichiers infectés trouvés (détection) ou tous supprimés (nettoyage)'
        2 = 'vérification impossible ou incomplète (ou sf.dat non reconnu : nettoyage refusé, détection qui ne prouve rien)'
        3 = 'il reste au moins un fichier infecté'
        4 = 'ligne de commande incorrecte'
    }
    $program = Join-Path $Dossier 'ScourwellCmd.exe'
    $signatures = Join-Path $Dossier 'sf.dat'
    New-Item -ItemType Directory -Force -Path $Journaux | Out-Null
    $results = [System.Collections.Generic.List[object]]::new()
}

process {
    foreach ($computer in $ComputerName) {
        $session = $null
        try {
            $sessionArguments = @{ ComputerName = $computer }
            if ($Credential) { $sessionArguments.Credential = $Credential }
            $session = New-PSSession @sessionArguments
            $remote = Invoke-Command -Session $session -ScriptBlock {
                $folder = Join-Path $env:TEMP ('scourwell-' + [guid]::NewGuid())
                (New-Item -ItemType Directory -Path $folder).FullName
            }
            Copy-Item -ToSession $session -Path $program, $signatures -Destination $remote
            $run = Invoke-Command -Session $session -ArgumentList $remote, $Nettoyer.IsPresent, $Empreinte -ScriptBlock {
                param($folder, $clean, $fingerprint)
                # ScourwellCmd écrit en UTF-8.
                [Console]::OutputEncoding = [System.Text.Encoding]::UTF8
                $arguments = @("/journal:$folder\journal.log")
                if ($clean) { $arguments += '/nettoyer' }
                if ($fingerprint) { $arguments += "/empreinte:$fingerprint" }
                $output = & (Join-Path $folder 'ScourwellCmd.exe') @arguments
                [pscustomobject]@{ Code = $LASTEXITCODE; Sortie = ($output -join [Environment]::NewLine) }
            }
            Copy-Item -FromSession $session -Path "$remote\journal.log" -Destination (Join-Path $Journaux "$computer.log")
            Invoke-Command -Session $session -ArgumentList $remote -ScriptBlock {
                param($folder)
                Remove-Item -Recurse -Force -LiteralPath $folder
            }
            $code = [int]$run.Code
            $meaning = $meanings[$code -band 7]
            if ($code -band 8) { $meaning += ' ; journal non écrit' }
            $results.Add([pscustomobject]@{ Ordinateur = $computer; Code = $code; Sens = $meaning })
        }
        catch {
            $results.Add([pscustomobject]@{ Ordinateur = $computer; Code = $null; Sens = "injoignable : $($_.Exception.Message)" })
        }
        finally {
            if ($session) { Remove-PSSession $session }
        }
    }
}

end {
    $results | Format-Table -AutoSize
    # Le plus grave des codes, pour qui lance ce script depuis un autre outil.
    $worst = ($results | ForEach-Object { if ($null -eq $_.Code) { 2 } else { $_.Code } } | Measure-Object -Maximum).Maximum
    exit [int]$worst
}
