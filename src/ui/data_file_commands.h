#pragma once

#include <string>

class QLineEdit;

namespace regwfq::ui {

class StringGrid;

// Writes the texts of the MSWG and N boxes and every condition of the grid to the data file.
// The file is replaced only once completely written.
void SaveDataFile(const std::string& path, const QLineEdit& mswg, const QLineEdit& n,
                  const StringGrid& grid);

// Reads and checks the whole data file, or a CSV file of raw observations (told apart by
// content), then puts its texts into the MSWG and N boxes and the grid (one column per
// condition, headers renumbered); raw data give MSWG, N and the means of their one-way
// ANOVA. A bad or refused file throws and changes nothing.
void LoadDataFile(const std::string& path, QLineEdit& mswg, QLineEdit& n, StringGrid& grid);

}  // namespace regwfq::ui
