#pragma once
// How sfdat says that a signature file cannot serve its command.

#include "cli_signatures.h"

#include <string>

// The line after "sfdat: ", without its line break: "cannot load signature file NAME:
// REASON", or for a scan "NAME holds no signature: nothing to scan for".
std::string SignatureFailureText(const TSignatureFileFailure& failure);
