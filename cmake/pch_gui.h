#pragma once
// The few Qt Widgets headers that most window sources include; kept small on purpose.
#include "cmake/pch_core.h"
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QWidget>
