// Must not build: nothing below the windows sees Qt.
#include "figure/figure_render.h"
#include "QWidget"
