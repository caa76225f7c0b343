#pragma once

// The programs' names, for the window titles, message boxes and --help.
#define TOLVIK_PROGRAM_NAME "tolvik-reader"
#define TOLVIK_PRODUCT_NAME "Tolvik Thai Driving License Reader"
// TOLVIK_VERSION comes from the build (the project's version, shared with tolvik-decode).
