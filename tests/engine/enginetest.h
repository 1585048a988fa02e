#pragma once
// Shared by the engine tests: a fresh working folder with the engine's
// process-wide defaults restored, and small byte helpers.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/tempdir.h"

class EngineTest : public ::testing::Test {
protected:
    EngineTest();
    ~EngineTest() override;
    TempDir dir;
};

// The bytes of the file from offset, length bytes (fewer at the end).
std::string fileSlice(const std::string& path, size_t offset, size_t length);
int32_t fileLong(const std::string& path, size_t offset);
int16_t fileShort(const std::string& path, size_t offset);
// Overwrites bytes of a file in place.
void patchFile(const std::string& path, size_t offset, const std::string& bytes);
std::string le16(int16_t v);
std::string le32(int32_t v);
