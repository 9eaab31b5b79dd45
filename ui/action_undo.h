// What an action that runs out of memory undoes besides the panels and the
// cursor: the browsing controls and what they show, as the action found
// them (the grids' rows keep themselves, TGridModel::KeepForUndo).
#pragma once

#include <QString>
#include <cstdint>
#include <vector>

#include "column_layout.h"
#include "main_window.h"

class QAbstractButton;
class QLabel;
class QScrollBar;
class QWidget;

struct TfrmQV::BrowsingState {
  struct Widget {
    QWidget* Control;
    bool Hidden;
    bool Enabled;
  };
  struct Button {
    QAbstractButton* Control;
    bool Checked;
    QString Text;
  };
  struct Bar {
    QScrollBar* Control;
    int Minimum;
    int Maximum;
    int Value;
  };
  struct Label {
    QLabel* Control;
    QString Text;
  };
  std::vector<Widget> Widgets;
  std::vector<Button> Buttons;
  std::vector<Bar> Bars;
  std::vector<Label> Labels;
  int Page;
  std::int32_t ShownLevel;
  std::int64_t DabCount;
  TColumnMinimums ColumnMinimums;
};
