#pragma once

#include <functional>

namespace zova {

/// Runs work on a thread of its own, on a connection of its own to the books Db::main() is on
/// (the routines it calls find that connection as Db::main()); without open books, without one. Meanwhile this thread goes on
/// handling its events, so its windows repaint; it returns when the work has ended and throws
/// here what the work threw (the connection is closed by then, its transaction rolled back).
void RunOffThread(const std::function<void()>& work);

} // namespace zova
