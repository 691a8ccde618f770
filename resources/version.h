// Scourwell's version, in one place: the version record of the executable is built from
// these numbers and texts.
#pragma once

#define SCOURWELL_VERSION_MAJOR 1
#define SCOURWELL_VERSION_MINOR 0
#define SCOURWELL_VERSION_PATCH 0
#define SCOURWELL_VERSION_BUILD 0

// The record spells the file version with all four numbers and the product version
// with three.
#define SCOURWELL_FILE_VERSION_TEXT "1.0.0.0"
#define SCOURWELL_PRODUCT_VERSION_TEXT "1.0.0"
