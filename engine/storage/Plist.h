// Plist: conversion between Values and property lists, XML and binary, through libplist.
//
// Promises: parsing accepts XML and binary lists and returns false, never crashes, on anything
// malformed, truncated, nested deeper than kMaxPlistDepth or longer than kMaxPlistBytes. Mapping on
// read: boolean, integer (INTEGER when it fits 32 bits, else INT64), real (DOUBLE), string, array,
// dict; data nodes read as their bytes in a string and date nodes are skipped. On write FLOAT and
// DOUBLE become reals, and null Values, which property lists cannot hold, are left out of their
// array or dict. Thread rules: stateless; safe from any thread.
#pragma once

#include <cstddef>
#include <string>

#include "engine/base/Value.h"

namespace engine {

// Deeper lists are refused: they come only from damaged or hostile files and would exhaust the
// stack of the recursive conversion.
inline constexpr int kMaxPlistDepth = 256;
// Larger lists are refused too: libplist builds a dict in time that grows with the square of its
// keys, so a huge damaged file would hold up the start for minutes. The game's lists are a few
// kilobytes.
inline constexpr std::size_t kMaxPlistBytes = 4 * 1024 * 1024;

std::string valueMapToPlistXml(const ValueMap& map);
std::string valueVectorToPlistXml(const ValueVector& vector);
// The root may be any Value but null.
std::string valueToPlistXml(const Value& value);

bool parsePlist(const std::string& bytes, Value& out);

}  // namespace engine
