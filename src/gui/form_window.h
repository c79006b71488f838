// One form as a real window: frames as group boxes, controls in declaration order, menus in a
// menu bar; operator actions go to the form's handlers and the form's changes come back here.
#pragma once
#include <QMainWindow>
#include <map>
#include <vector>

#include "platform/form.h"

namespace gui {

class QtHost;

class FormWindow : public QMainWindow {
    Q_OBJECT
public:
    FormWindow(platform::Form& form, QtHost& host);
    ~FormWindow() override;

    platform::Form& form() { return form_; }
    // Lets go of the form: no change of it reaches this window, and no widget reaches it.
    void detach();
    // Brings every widget up to the form's state.
    void sync_all();
    QWidget* widget_of(const std::string& control_name) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    QWidget* make_widget(platform::Control& c);
    template <class L>
    QWidget* make_list_widget(L& list);
    void build();
    static bool captions_button(const platform::Control& button, const platform::Control& label);
    static void beside(QWidget* button, QWidget* label, std::vector<QWidget*>& top);
    void build_menus();
    void sync(platform::Control& c);
    void sync_form();

    platform::Form& form_;
    QtHost& host_;
    std::map<platform::Control*, QWidget*> widgets_;
    std::map<platform::Control*, QAction*> actions_;
    bool syncing_ = false;
    bool detached_ = false;
};

}  // namespace gui
