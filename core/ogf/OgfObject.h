#pragma once

#include "ogf/ogf.h"

#include <Poco/Any.h>
#include <Poco/AutoPtr.h>
#include <Poco/RefCountedObject.h>

#include <cstdint>
#include <string>

namespace Sorvane::Communication::Persistance {

// A handle on one object-tree node. An owned handle holds one reference on its node; a borrowed
// one touches no counter and is valid only while the tree holding the node keeps it.
// Keys are symbol ids (ogf_str2sym). Getters never fail: a missing node, another type or an absent
// key gives the default.
// Threads: one thread at a time per tree (only the handle's own counter is atomic).
class OgfObject : public Poco::RefCountedObject {
public:
    using Ptr = Poco::AutoPtr<OgfObject>;

    OgfObject(_ogf_t* node, bool owned); // owned: takes a reference
    explicit OgfObject(ogf_type type);   // a new empty node of that type
    explicit OgfObject(int value);       // a new int node
    explicit OgfObject(ogf_sym_t symbol); // a new symbol node
    explicit OgfObject(bool) = delete;    // would become an int: use Poco::Any(true)
    // int/short/signed char -> int, long long -> int64, float/double -> double, unsigned int ->
    // symbol, bool -> "true"/"false", char*/std::string -> string, std::vector<int> -> list of
    // ints, OgfObject -> the same node (own reference), _ogf_t* -> borrowed; anything else an
    // empty node; an empty Any no node.
    explicit OgfObject(const Poco::Any& value);

    OgfObject(const OgfObject&) = delete;
    OgfObject& operator=(const OgfObject&) = delete;

    _ogf_t* node() const noexcept { return _node; }
    bool owned() const noexcept { return _owned; }

    int type() const noexcept;
    bool isHash() const noexcept;
    bool isList() const noexcept;
    bool isBoolean() const noexcept;
    bool isLeaf() const noexcept;
    bool isIntArray() const noexcept;
    bool equals(const OgfObject& other) const noexcept;

    int getInt(int defaultValue = 0) const;
    ogf_sym_t getSymbol(ogf_sym_t defaultValue = 0) const;
    double getDouble(double defaultValue = 0.0) const;
    double getNumber(double defaultValue = 0.0) const; // int, int64 or double
    std::int64_t getInt64(std::int64_t defaultValue = 0) const; // int or int64 (channel masks)
    bool getBool(bool defaultValue = false) const;
    std::string getString(const std::string& defaultValue = std::string()) const;
    ogf_list_item_t* getList() const;  // first item of a list, else nullptr
    _ogf_t* getIntArray() const;       // the node when it is an int array, else nullptr

    Ptr child(ogf_sym_t key) const;           // hash only; nullptr on anything else
    Ptr child(const std::string& path) const; // always a handle, without node when nothing is there

    int getInt(ogf_sym_t key, int defaultValue) const;
    ogf_sym_t getSymbol(ogf_sym_t key, ogf_sym_t defaultValue) const;
    bool getBool(ogf_sym_t key, bool defaultValue) const;
    std::string getString(ogf_sym_t key, const std::string& defaultValue) const;
    ogf_list_item_t* getList(ogf_sym_t key) const;
    std::int64_t getInt64(ogf_sym_t key, std::int64_t defaultValue) const;

    int getInt(const std::string& path, int defaultValue) const;
    double getDouble(const std::string& path, double defaultValue) const;
    double getNumber(const std::string& path, double defaultValue) const;
    ogf_sym_t getSymbol(const std::string& path, ogf_sym_t defaultValue) const;
    bool getBool(const std::string& path, bool defaultValue) const;
    std::string getString(const std::string& path, const std::string& defaultValue) const;
    ogf_list_item_t* getList(const std::string& path) const;
    _ogf_t* getStringArray(const std::string& path) const;
    std::int64_t getInt64(const std::string& path, std::int64_t defaultValue) const;

    virtual bool set(ogf_sym_t key, const OgfObject& value);
    virtual bool set(ogf_sym_t key, int value);
    virtual bool set(ogf_sym_t key, ogf_sym_t symbol);
    virtual bool set(ogf_sym_t key, const Poco::Any& value);
    bool set(ogf_sym_t key, bool value) = delete; // would silently become an int: use Poco::Any
    virtual bool append(const OgfObject& value);
    virtual bool append(int value);
    virtual bool append(ogf_sym_t symbol);
    virtual bool append(const Poco::Any& value);
    bool append(bool value) = delete;
    virtual bool copyFrom(const OgfObject& other);
    virtual bool clear();

protected:
    ~OgfObject() override;
    // Takes over the caller's reference on a node it has just created.
    struct Adopt {};
    OgfObject(_ogf_t* node, Adopt) noexcept;

    _ogf_t* _node = nullptr;
    bool _owned = false;
};

} // namespace Sorvane::Communication::Persistance
