// Texts from outside (file names, messages that quote a file) made safe to print: one line
// whatever they hold, and nothing that a terminal would take as a command.
#pragma once

#include <string>

// A file name as every report prints it: control characters (C0, DEL and C1), bytes that are
// not valid UTF-8, and the backslash written \xNN; every other UTF-8 character kept. Escaping
// the backslash too keeps names apart: "a\x0Ab" can only come from a name holding a line feed.
std::string printableName(const std::string& name);

// A message for a report: the same, except that the backslash is kept (messages already hold
// the \xNN escapes of the texts they quote).
std::string printableMessage(const std::string& message);
// The same, appended to `out` (the report printers reuse one buffer).
void appendPrintableMessage(std::string& out, const std::string& message);

// A path as a URI reference (RFC 3986), for SARIF's artifact locations: each byte but the
// unreserved characters and '/' percent-encoded, so any name round-trips; an absolute path
// becomes a file: URI.
std::string uriReference(const std::string& path);
