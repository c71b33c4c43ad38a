// "vortanel-map cells": a map as text, one cell a line with its row and column, after its
// settings, for git's textconv: a diff, a log or a blame of the lines is one of the cells.
#pragma once

#include <ostream>
#include <string>

// Writes the map read from `file` ("-": standard input) to `out`. Returns 0, or 2 when the
// map cannot be read or the text cannot be written (`errors` then says why).
int listCells(const std::string& file, std::ostream& out, std::ostream& errors);
