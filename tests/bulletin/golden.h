#pragma once
// Expected bulletin bytes kept as readable templates under golden/.
//
// Template syntax: bytes stand for themselves; line breaks in the template
// mean nothing (a line end of the bulletin is written \r\n); a template
// line starting with '#' is a comment. Escapes: \r \n \e (ESC) \\ \{ and
// \xHH. "{N}" with N digits repeats the byte before it to N in all, so
// "={59}" is 59 '=' and " {11}" is 11 spaces. "{Name}" is replaced by the
// caller's text for Name: the colour change {Constants} and the like.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <string_view>

using GoldenTokens = std::map<std::string, std::string, std::less<>>;

// The bytes a template stands for; throws on an unknown {Name}.
std::string expandGolden(std::string_view golden, const GoldenTokens& tokens);
std::string readGolden(const std::string& name, const GoldenTokens& tokens);

// Bytes shown the way templates write them, one bulletin line per line.
std::string showBytes(std::string_view bytes);

// Equal bytes, or the first differing line of both, escapes visible.
testing::AssertionResult sameBytes(const std::string& actual, const std::string& expected);
