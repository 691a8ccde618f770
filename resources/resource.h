// Identifiers of the resources built into Scourwell's executable (scourwell.rc).
#pragma once

// The logo shown at the top left of the main window: 150 x 150 pixels, 256 colours.
#define IDB_LOGO 101

#ifndef RC_INVOKED
// The application icon goes by name rather than by number; the .rc spells the same name.
#define IDI_MAINICON L"MAINICON"
#endif
