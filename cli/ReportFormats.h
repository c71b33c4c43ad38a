// The printers behind makeReportPrinter, one for each format, each in a file of its own.
#pragma once

#include "ReportPrinter.h"

#include <memory>
#include <ostream>

// The compiler-like lines, with French severity words or with GCC's.
std::unique_ptr<ReportPrinter> makeTextPrinter(std::ostream& out, bool englishSeverities);
std::unique_ptr<ReportPrinter> makeJsonPrinter(std::ostream& out);
std::unique_ptr<ReportPrinter> makeSarifPrinter(std::ostream& out);
