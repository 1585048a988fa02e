#pragma once
// The root of the framework's owned objects. A group owns its subviews and
// a collection may own its items; both are released through destroy(),
// which gives the object a last virtual call (shutDown) while its full
// type is still alive, then deletes it.

class TObject {
public:
    TObject() = default;
    TObject(const TObject&) = delete;
    TObject& operator=(const TObject&) = delete;
    virtual ~TObject() = default;

    // shutDown, then delete; a null pointer is ignored.
    static void destroy(TObject* o)
    {
        if (!o)
            return;
        o->shutDown();
        delete o;
    }

    virtual void shutDown() {}
};
