#pragma once

#include <string>

class QLineEdit;
class QWidget;

namespace regwfq::ui {

class StringGrid;
class UserDialogs;

// Writes the texts of the MSWG and N boxes and every condition of the grid to the data file.
// The file is replaced only once completely written; a text holding a control character is
// refused first, naming its condition.
void SaveDataFile(const std::string& path, const QLineEdit& mswg, const QLineEdit& n,
                  const StringGrid& grid);

// Reads and checks the whole data file, or a CSV file of raw observations (told apart by
// content), then puts its texts into the MSWG and N boxes and the grid (one column per
// condition, headers renumbered); raw data give MSWG, N and the means of their one-way
// ANOVA, and the groups read and the analysis of variance are shown. A CSV file that fits both
// layouts is not guessed: the user is asked which reading is meant, and a cancel changes nothing
// (false is returned). A bad or refused file throws and changes nothing.
bool LoadDataFile(const std::string& path, QLineEdit& mswg, QLineEdit& n, StringGrid& grid,
                  UserDialogs& dialogs, QWidget* parent);

}  // namespace regwfq::ui
