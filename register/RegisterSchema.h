#pragma once

#include <string_view>
#include <vector>

namespace tolvik::reg {

class SqliteConnection;

// The register's tables as versions: the first version's, and one step to each later
// version from the one before. A new register is made as version 1 and then stepped up like
// any older register, so that every register, new or old, comes to the newest version the
// same tested way. The version is SQLite's user_version.
struct RegisterSchema {
    struct Step {
        int version;          // the version this step makes, from version - 1
        std::string_view sql; // statements, run in the step's transaction
    };

    std::string_view first;  // version 1 from an empty database
    std::vector<Step> steps; // versions 2, 3, ... in order

    int Newest() const { return steps.empty() ? 1 : steps.back().version; }
};

// The schema of this program's registers.
const RegisterSchema& CurrentRegisterSchema();

// In an empty database, inside the caller's write transaction: version 1, with the
// register's application_id.
void CreateFirstVersion(SqliteConnection& connection, const RegisterSchema& schema);

// Steps the register up from version `from` to the newest, each step in a write transaction
// of its own that also sets user_version, so that a step stops whole or not at all.
void StepUp(SqliteConnection& connection, const RegisterSchema& schema, int from);

} // namespace tolvik::reg
