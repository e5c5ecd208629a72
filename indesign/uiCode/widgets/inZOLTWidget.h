/*
 * Gives each kind of control its own class over one base that holds the widget ID, the control
 * view pointer and an observer protocol. Button, check box, text, number and scroll bar wrappers
 * override activate and deactivate as a pair, and each declares a typed interface pointer for its
 * control's data. The other wrappers inherit the pair and add no interface pointer. The two free
 * functions at the end convert between wide strings and host strings.
 */
#pragma once
// Widget wrappers: the only way panels, dialogs and row widget managers reach a
// host widget. A wrapper is inert until activated in a panel and never owns the
// control view it finds there.

#include <string>
#include <utility>
#include <vector>

#include "InterfacePtr.h"
#include "PMString.h"
#include "inZOLTPanelControlDataAdaptor.h"
#include "ui/Widgets.h"

class ISubject;

class inZOLTWidget {
 public:
  // Takes the ID alone: until activation there is no control view, and the observer protocol is 0.
  explicit inZOLTWidget(const WidgetID& widgetID) : widgetID(widgetID) {}
  virtual ~inZOLTWidget() = default;
  // Deleting the copies also suppresses moves, here and in the subclasses, so wrappers cannot be
  // stored by value in a container that relocates them. Hold them as members or through pointers.
  inZOLTWidget(const inZOLTWidget&) = delete;
  inZOLTWidget& operator=(const inZOLTWidget&) = delete;

  virtual void activate(const inZOLTPanelControlDataAdaptor& adaptor);
  virtual void deactivate();
  // A subclass that overrides just one of the attachObserver or detachObserver overloads hides the
  // other of that name, unless it adds a using declaration.
  virtual void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor);
  virtual void attachObserver(const ObserverIPanelControlDataAdaptor& adaptor, const PMIID& protocol);
  virtual void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor, const PMIID& protocol);
  virtual void detachObserver(const ObserverIPanelControlDataAdaptor& adaptor);

  const WidgetID& getWidgetID() const { return widgetID; }
  // Null until activated; not owned.
  IControlView* getControlView() const { return controlView; }
  const PMIID& getObserverProtocol() const { return observerProtocol; }

  void show();
  void hide();
  void enable();
  void disable();
  void setEnabled(bool enabled);
  void setVisible(bool visible);
  bool isEnabled() const;
  bool isVisible() const;
  void invalidate();
  double getLeft() const;
  double getTop() const;
  double getRight() const;
  double getBottom() const;
  double getHeight() const;
  void setLeft(double left);
  void setRight(double right);
  void setBottom(double bottom);
  void moveTopTo(double top);
  void moveLeftTo(double left);
  // Not virtual: through an inZOLTWidget reference this function runs even for a text widget,
  // whose own setString merely hides it.
  void setString(const PMString& text, bool notify);

 protected:
  // Virtual so that each kind of control can supply its own ID. The scroll bar and object icon
  // wrappers keep this value.
  virtual PMIID defaultProtocol() const { return PMIID(0x101); }
  // Queries an interface of the bound control view, or reports the text and keeps the held one.
  template <class I>
  void bindInterface(InterfacePtr<I>& held, const char* assertion);
  void moveTo(double left, double top);

  WidgetID widgetID;
  IControlView* controlView = nullptr;
  PMIID observerProtocol{0};
};

class inZOLTButtonWidget : public inZOLTWidget {
 public:
  using inZOLTWidget::inZOLTWidget;
  void activate(const inZOLTPanelControlDataAdaptor& adaptor) override;
  void deactivate() override;

 protected:
  PMIID defaultProtocol() const override { return PMIID(0x602); }

 private:
  // An InterfacePtr holds a reference on its interface, unlike the plain controlView pointer in
  // the base.
  InterfacePtr<IBooleanControlData> bcd;
};

class inZOLTCheckBoxWidget : public inZOLTWidget {
 public:
  using inZOLTWidget::inZOLTWidget;
  void activate(const inZOLTPanelControlDataAdaptor& adaptor) override;
  void deactivate() override;

  void setSelected(bool selected, bool notify);
  // The bool cannot express all three states of setState, so a caller cannot recognise a mixed box
  // from this result.
  bool isSelected() const;
  // 0 unselected, 1 mixed, 2 selected.
  void setState(int32 state, bool notify);

 protected:
  PMIID defaultProtocol() const override { return PMIID(0x62B); }

 private:
  InterfacePtr<ITriStateControlData> tscd;
};

class inZOLTTextWidget : public inZOLTWidget {
 public:
  using inZOLTWidget::inZOLTWidget;
  void activate(const inZOLTPanelControlDataAdaptor& adaptor) override;
  void deactivate() override;

  void setText(const std::wstring& text, bool notify);
  void setString(const PMString& text, bool notify);
  std::wstring getText() const;

 protected:
  PMIID defaultProtocol() const override { return PMIID(0x603); }
  // Protected, where the other wrappers keep theirs private, because inZOLTDropDownListWidget
  // shares it.
  InterfacePtr<ITextControlData> tcd;
};

class inZOLTDropDownListWidget : public inZOLTTextWidget {
 public:
  using inZOLTTextWidget::inZOLTTextWidget;

  void addString(const std::wstring& text);
  void clear();
  void enableItem(int32 index, bool enable, bool notify);
  int32 getLength() const;
  int32 getSelection() const;
  void select(const std::wstring& text, bool notify);
  void select(int32 index, bool notify);
  void clearSelection(bool notify);

 protected:
  PMIID defaultProtocol() const override { return PMIID(0x637); }
};

// Derives from the base and not from the text widget, so it offers neither setText nor getText and
// has no text interface of its own.
class inZOLTDropDownListWithIDWidget : public inZOLTWidget {
 public:
  using inZOLTWidget::inZOLTWidget;

  void addString(const std::wstring& text, const std::wstring& id);
  void clear();
  void enableItem(int32 index, bool enable, bool notify);
  int32 getSelection() const;
  void select(int32 index, bool notify);
  void clearSelection(bool notify);
  std::wstring getSelectedID() const;
  void selectID(const std::wstring& id, bool notify);

 protected:
  PMIID defaultProtocol() const override { return PMIID(0x637); }

 private:
  // Pairing the two strings keeps a text and its ID at the same index. The vector itself does not
  // prevent duplicates of either.
  std::vector<std::pair<std::wstring, std::wstring>> entries;  // text, ID
};

class inZOLTNumberEditWidget : public inZOLTWidget {
 public:
  using inZOLTWidget::inZOLTWidget;
  void activate(const inZOLTPanelControlDataAdaptor& adaptor) override;
  void deactivate() override;

  void setValue(double value, bool notify);
  double getValue() const;
  void setOutOfRangeValue(double value);

 protected:
  PMIID defaultProtocol() const override { return PMIID(0x603); }

 private:
  // The value travels as a double, so callers need no text conversion and the class does not
  // derive from the text widget.
  InterfacePtr<ITextValue> tv;
};

class inZOLTScrollBarWidget : public inZOLTWidget {
 public:
  using inZOLTWidget::inZOLTWidget;
  void activate(const inZOLTPanelControlDataAdaptor& adaptor) override;
  void deactivate() override;

  void setMinimum(int32 minimum);
  void setMaximum(int32 maximum);
  int32 getValue() const;
  void setValue(int32 value);

 private:
  InterfacePtr<ICounterControlData> ccd;
};

// A view that shows a picture named by its string data reloads it here.
class inZOLTUIIconView {
 public:
  // Virtual so that an implementation can be deleted through a pointer to this interface.
  virtual ~inZOLTUIIconView() = default;
  virtual void afterApplyToWidget() = 0;
};

class inZOLTObjectIconWidget : public inZOLTWidget {
 public:
  using inZOLTWidget::inZOLTWidget;
  // An icon name or object type ID.
  void setIconName(const std::wstring& name);
};

// Host texts of the plug-in's wide strings, shown as they are (never translated).
PMString inZOLTWidgetString(const std::wstring& text);
// The result owns its characters and stays valid after the PMString is gone.
std::wstring inZOLTWidgetWide(const PMString& text);
