/*
 * Shows one maximised main window holding only a label, and runs until it closes.
 */
#include <QApplication>
#include <QLabel>
#include <QMainWindow>

int main(int argc, char** argv) {
    const QApplication application(argc, argv);
    QMainWindow window;
    window.setCentralWidget(new QLabel("進銷存貨管理系統"));
    window.showMaximized();
    return QApplication::exec();
}
