#pragma once

#include <QDialog>
#include <QPointer>
#include <memory>

namespace Ui {
class TfrmAbout;
}

class QLabel;
class QPushButton;

namespace tolvik::app {

// The About dialog: the program's name, version, licence and home. It takes the keyboard
// when shown, also with no window manager, and closes by Enter, Escape, Alt+O or a click: a
// card swiped at it is absorbed whole (its spaces would press OK half-way and send the rest
// to the main window), and its Enter closes it.
class TfrmAbout : public QDialog {
    Q_OBJECT

public:
    static constexpr int ClientWidth = 418;
    static constexpr int ClientHeight = 408;
    static constexpr int FontPixels = 21;

    explicit TfrmAbout(QWidget* parent = nullptr);
    ~TfrmAbout() override;

    QLabel* Image1() const;
    QLabel* Label1() const;
    QPushButton* Button1() const;

    // Centres the dialog over its owner window, or over mainWindow when it has none.
    void CenterOver(QWidget* mainWindow);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    std::unique_ptr<Ui::TfrmAbout> ui;
};

// The dialog the About button shows next; created at start-up, cleared after each showing.
extern QPointer<TfrmAbout> frmAbout;

} // namespace tolvik::app
