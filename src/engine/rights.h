#pragma once

namespace zova {

/// The logged-in operator may use navigator entry roleid ("chief", in any letter case, may use all).
bool HasRight(int roleid);
/// The logged-in operator may use sub-right roleid2 of entry roleid.
bool HasSubRight(int roleid, int roleid2);

} // namespace zova
