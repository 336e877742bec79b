#pragma once

#include <QIcon>

// Vector icons drawn in code, white in their normal look and near-black when pressed
// (the icon's "on" state), sharp at any device pixel ratio up to 3.
namespace StockIcons {
// A circle struck through: dismiss, put away.
QIcon Cancel();
// A cross: close, quit.
QIcon Close();
}  // namespace StockIcons
