#pragma once

namespace tolvik::reg::test {

// A VFS for the tests, named "tolvik-failing", that passes everything to SQLite's default
// VFS but what Fail asks: the disk full (every write fails with SQLITE_FULL, as on ENOSPC),
// or a medium that cannot be written (files are opened read-only from then on, as SQLite's
// own VFS opens them when the system refuses to write; writes to files opened before fail
// as an I/O error would).
// Tests run as root in CI, where file modes prove nothing.
enum class VfsFailure { None, DiskFull, ReadOnly };

// Registers the VFS once; gives its name.
const char* FailingVfsName();
void Fail(VfsFailure failure);

} // namespace tolvik::reg::test
