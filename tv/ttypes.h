#pragma once
// The framework's basic types, under their classic names so that views
// written against the classic API read the same here.
#include <cstdint>

using Boolean = bool;
constexpr Boolean False = false;
constexpr Boolean True = true;

using uchar = uint8_t;
using ushort = uint16_t; // the same type as the C library's ushort

// Index into a collection; ccNotFound when there is none.
using ccIndex = int;
constexpr ccIndex ccNotFound = -1;
