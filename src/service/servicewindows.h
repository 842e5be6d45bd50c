#pragma once

namespace zova {

/// Registers the delivery and installation windows under their class names.
void RegisterServiceWindows();

} // namespace zova
