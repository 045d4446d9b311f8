// Plist: conversion between Values and property lists, XML and binary, through libplist.
//
// Promises: parsing accepts XML and binary lists and returns false, never crashes, on anything
// malformed, truncated or nested deeper than kMaxPlistDepth. Mapping on read: boolean, integer
// (INTEGER when it fits 32 bits, else INT64), real (DOUBLE), string, array, dict; data nodes read
// as their bytes in a string and date nodes are skipped. On write FLOAT and DOUBLE become reals,
// and null Values, which property lists cannot hold, are left out of their array or dict.
// Thread rules: stateless; safe from any thread.
#pragma once

#include <string>

#include "engine/base/Value.h"

namespace engine {

// Deeper lists are refused: they come only from damaged or hostile files and would exhaust the
// stack of the recursive conversion.
inline constexpr int kMaxPlistDepth = 256;

std::string valueMapToPlistXml(const ValueMap& map);
std::string valueVectorToPlistXml(const ValueVector& vector);
// The root may be any Value but null.
std::string valueToPlistXml(const Value& value);

bool parsePlist(const std::string& bytes, Value& out);

}  // namespace engine
