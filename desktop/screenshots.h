#pragma once
// Walks the road of one study through the real windows and saves a picture
// of each of the five windows: used to retake the documentation's
// screenshots.

#include <QString>

namespace petrilab {

class Application;
class Desktop;

// Clicks through the windows of desktop ("Закрепить Параметры", tree, picture, run, "Частоты",
// "Вероятности", graph) and saves form1.png .. form8.png into directory,
// then screen.png (the whole screen, every window where it stands);
// then types the net of userNetFile into the parameter window and saves
// its drawn picture with the token game one firing on (user_net.png), and
// the Markov graph of its run in both layouts (user_graph.png by default
// layout, user_graph_ring.png). Returns false, after saying why on stderr,
// when a step fails.
bool TakeScreenshots(Application& application, Desktop& desktop, const QString& directory, const QString& userNetFile);

}  // namespace petrilab
