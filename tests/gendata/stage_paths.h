// Every stage file of the placeholder data set: the story stages and the
// extra stages, relative to the data folder.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

inline std::vector<std::string> StagePaths() {
    std::vector<std::string> paths;
    for (int n = 1; n <= 50; ++n) {
        char path[32];
        std::snprintf(path, sizeof path, "bin/bin%02d", n);
        paths.push_back(path);
    }
    for (int id : {11, 12, 13, 14, 15, 21, 22, 23, 24, 25, 31, 32, 33, 34, 35, 36,
                   37, 38, 39, 40, 41, 42, 43, 91, 92, 93, 94, 95, 96, 97, 98, 99})
        paths.push_back("gsx/" + std::to_string(id) + ".stg");
    return paths;
}
