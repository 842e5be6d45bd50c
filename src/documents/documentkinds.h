#pragma once

#include "documents/goodsdocument.h"

#include <memory>

namespace zova {

/// The goods document of a type ("201", "101", "601", "301", "302" ...), not yet opened; nullptr
/// for a type that is no goods document of a window.
std::unique_ptr<GoodsDocument> MakeGoodsDocument(const QString& djtype);

/// The goods document with this id opened for browsing; nullptr when there is none.
std::unique_ptr<GoodsDocument> OpenGoodsDocument(qint64 pid);

} // namespace zova
