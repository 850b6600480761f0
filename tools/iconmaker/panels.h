#pragma once
// The home-slot pictures: the dashboard's panel kinds on its dark ground.
#include <QImage>
#include <QPainter>
#include <QString>
#include <functional>
#include <map>

using Panel = std::function<void(QPainter&)>;

const std::map<QString, Panel>& panels();
QImage panelImage(int size, const Panel& panel);
