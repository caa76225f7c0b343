#ifndef TOLVIK_WINDOWS_RESOURCES_H
#define TOLVIK_WINDOWS_RESOURCES_H

// Identifiers of the executable's resources.
#define IDI_MAINICON 1

#endif
