// Where "vortanel-map render" may write its picture: never over the map it reads, never by
// replacing a device, a pipe, a folder or a file that is not a picture, never to a terminal.
#pragma once

#include <string>

// Why the picture must not be written to `pictureFile` ("-": standard output) when the map
// comes from `mapFile` ("-": standard input), in French; "" when it may. The map is known by
// its device and inode, so another name, a "./" or a link to it is refused too.
std::string refusedTarget(const std::string& mapFile, const std::string& pictureFile);
