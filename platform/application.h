// The application object's services: its title and the folder of the program.
#pragma once

#include <QApplication>
#include <string>

// The program's application object. Events are delivered with the memory
// budget paused: the toolkit's event processing and painting never see an
// allocation refused (heap_budget.h); the handlers the events run take the
// budget up again in their guard.
class TApplication final : public QApplication {
 public:
  TApplication(int& argc, char** argv) : QApplication(argc, argv) {}
  bool notify(QObject* Receiver, QEvent* Event) override;
};

// The title the program gives itself (shown on the task bar); kept apart from
// the window captions so that Qt does not append it to them.
void SetApplicationTitle(const std::string& title);
const std::string& ApplicationTitle();

// The folder of the program file, ending in a separator.
std::string ProgramFolder();
