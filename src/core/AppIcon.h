#pragma once
// The program's icon, drawn in code so it stays sharp at every size: a white coat hanger on a
// rounded tile.
#include <QIcon>
#include <QPixmap>

QPixmap AppIconPixmap(int size);
QIcon AppIcon();
