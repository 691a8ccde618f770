#pragma once
// How scourwell-rescue says, in French as the whole tool speaks, that its signature file
// cannot serve a run.

#include "cli_signatures.h"

#include <string>

// The line after "scourwell-rescue : ", without its line break: "impossible de charger le
// fichier de signatures NOM : RAISON", or "NOM ne contient aucune signature : rien à
// rechercher".
std::string SignatureFailureText(const TSignatureFileFailure& failure);
