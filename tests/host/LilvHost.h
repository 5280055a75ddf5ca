#pragma once

#include <lilv/lilv.h>
#include <lv2/urid/urid.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

/** Loads the built LV2 bundle through lilv, the library behind most Linux LV2 hosts
    (Ardour, Audacity, Qtractor, jalv), and answers what those hosts read from its Turtle.
    Every test that runs the LV2 form through lilv goes through here and Lv2Instance. */
class LilvHost
{
public:
    struct ControlPort
    {
        uint32_t index;
        std::string symbol, name;
        float minimum, maximum, defaultValue;
    };

    LilvHost();
    ~LilvHost();

    LilvHost (const LilvHost&) = delete;
    LilvHost& operator= (const LilvHost&) = delete;

    /** The built plug-in, or nullptr if the bundle does not describe it. */
    const LilvPlugin* getPlugin() const noexcept { return plugin; }

    /** The control input ports a host lists as the plug-in's controls: those with no
        designation (the wrapper's enabled and free-wheeling ports have one), in index order. */
    std::vector<ControlPort> getParameterPorts() const;

    std::vector<std::string> getRequiredFeatures() const;

    bool portIsA (const LilvPort* port, const char* classUri) const;

    /** The plug-in's patch:writable properties, which hosts would list as controls too. */
    std::vector<std::string> getWritableProperties() const;

    LV2_URID_Map* getMap() noexcept { return &map; }
    LV2_URID mapUri (const char* uri);

private:
    std::vector<std::string> nodesOf (const LilvNodes* nodes) const;

    LilvWorld* world = nullptr;
    const LilvPlugin* plugin = nullptr;
    std::map<std::string, LV2_URID> uris;
    LV2_URID_Map map {};
};
