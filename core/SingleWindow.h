#pragma once

#include <QPointer>

// A window that exists once and is shown again: made at the first use, and
// made anew once Qt has deleted it (a closed MDI child or a preview that
// unloads itself), so nobody keeps a pointer to a window that is gone.
template <class T> class SingleWindow {
public:
    // The window, made with make() when there is none.
    template <class Make> T &get(Make make)
    {
        if (!m_window)
            m_window = make();
        return *m_window;
    }
    T &get()
    {
        return get([] { return new T; });
    }

    bool exists() const { return !m_window.isNull(); }
    T *peek() const { return m_window.data(); }
    // Forgets the window without deleting it; the window has taken care of itself.
    void forget() { m_window.clear(); }

private:
    QPointer<T> m_window;
};
