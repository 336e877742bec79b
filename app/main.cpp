/*
 * Sets up the application, runs its event loop and tears down; a failed machine check returns 1
 * before a form exists.
 */
#include "framework/platform/Application.h"
#include "framework/platform/Port.h"
#include "ui/Form1.h"

#include <QApplication>

#include <memory>

int main(int argc, char* argv[]) {
    Application::PrepareGraphics();
    QApplication app = Application::Create(argc, argv);
    TForm1::DescribeApplication();
    if (!Application::CheckMachine(TForm1::DrawnTexts())) return 1;

    auto form = std::make_unique<TForm1>();
    Form1 = form.get();
    Port::ShowMainWindow(form.get());
    const int status = app.exec();
    // Form1 doesn't own the form: it still points to it during destruction, then is cleared so it
    // can't dangle.
    form.reset();
    Form1 = nullptr;
    return status;
}
