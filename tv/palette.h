#pragma once
// A palette: a length byte followed by that many colour indexes or, for
// the application, attribute bytes. data[0] is the length and data[1..n]
// the entries, so the bytes can be stored as they stand ("CB.CFG" holds
// the application palette this way).
#include "tv/ttypes.h"

#include <array>
#include <cstring>

class TPalette {
public:
    TPalette(const char* d, ushort len) : data(bytes_.data())
    {
        len = len > 255 ? 255 : len;
        bytes_[0] = static_cast<uchar>(len);
        std::memcpy(&bytes_[1], d, len);
    }
    TPalette(const TPalette& p) : bytes_(p.bytes_), data(bytes_.data()) {}
    TPalette& operator=(const TPalette& p)
    {
        bytes_ = p.bytes_;
        return *this;
    }

    uchar& operator[](int index) { return data[index]; }
    uchar operator[](int index) const { return data[index]; }

private:
    std::array<uchar, 256> bytes_{};

public:
    uchar* const data;
};
