/*
 * Opens a lilv world that holds only the built bundle, finds the plug-in by its URI, and reads
 * from its description what hosts list: control ports, required features and writable properties.
 * The URID map handed to instances points back at this object, and it numbers URIs in a map that
 * lives as long as the host. Every lilv node created here is freed before the call returns, except
 * the world, which the destructor frees.
 */
#include "host/LilvHost.h"

#include <lv2/core/lv2.h>
#include <lv2/patch/patch.h>

#include <memory>

namespace
{
using Node = std::unique_ptr<LilvNode, decltype (&lilv_node_free)>;

// Wraps the new node so that it is freed with lilv_node_free when it goes out of scope.
Node makeUri (LilvWorld* world, const char* uri)
{
    return { lilv_new_uri (world, uri), &lilv_node_free };
}
} // namespace

LilvHost::LilvHost()
{
    map.handle = this;
    // A lambda with no captures converts to the C function pointer LV2 expects, and reaches the
    // object through the handle.
    map.map = [] (LV2_URID_Map_Handle handle, const char* uri) { return static_cast<LilvHost*> (handle)->mapUri (uri); };

    // Only the built bundle is loaded, as a host with it alone on its LV2 path would see it.
    world = lilv_world_new();
    // A file URI to the bundle directory, ending in a slash as lilv expects of a bundle.
    const auto bundleUri = std::string ("file://") + TUMBLEWISP_LV2_BUNDLE + "/";
    const Node bundle = makeUri (world, bundleUri.c_str());
    lilv_world_load_bundle (world, bundle.get());

    const Node pluginUri = makeUri (world, TUMBLEWISP_LV2_URI);
    // Stays null when the bundle does not describe the plug-in, and getPlugin then reports it.
    plugin = lilv_plugins_get_by_uri (lilv_world_get_all_plugins (world), pluginUri.get());
}

LilvHost::~LilvHost()
{
    lilv_world_free (world);
}

LV2_URID LilvHost::mapUri (const char* uri)
{
    // emplace leaves an existing entry in place, so a URI keeps its first ID, and a new URI gets
    // the count before insertion plus one: "a" gets 1, "b" gets 2, and "a" again gets 1. IDs
    // therefore start at 1 and never reuse 0.
    return uris.emplace (uri, (LV2_URID) uris.size() + 1).first->second;
}

std::vector<std::string> LilvHost::nodesOf (const LilvNodes* nodes) const
{
    std::vector<std::string> result;

    LILV_FOREACH (nodes, i, nodes)
        result.emplace_back (lilv_node_as_string (lilv_nodes_get (nodes, i)));

    return result;
}

bool LilvHost::portIsA (const LilvPort* port, const char* classUri) const
{
    const Node portClass = makeUri (world, classUri);
    return lilv_port_is_a (plugin, port, portClass.get());
}

std::vector<LilvHost::ControlPort> LilvHost::getParameterPorts() const
{
    const Node designation = makeUri (world, LV2_CORE__designation);
    std::vector<ControlPort> result;

    for (uint32_t index = 0; index < lilv_plugin_get_num_ports (plugin); ++index)
    {
        const auto* port = lilv_plugin_get_port_by_index (plugin, index);

        // Skips output ports and audio ports, keeping only control inputs.
        if (! portIsA (port, LV2_CORE__ControlPort) || ! portIsA (port, LV2_CORE__InputPort))
            continue;

        auto* designations = lilv_port_get_value (plugin, port, designation.get());
        const auto designated = lilv_nodes_size (designations) > 0;
        lilv_nodes_free (designations);

        if (designated)
            continue;

        LilvNode *defaultNode = nullptr, *minimumNode = nullptr, *maximumNode = nullptr;
        lilv_port_get_range (plugin, port, &defaultNode, &minimumNode, &maximumNode);
        LilvNode* name = lilv_port_get_name (plugin, port);

        result.push_back ({ index,
                            lilv_node_as_string (lilv_port_get_symbol (plugin, port)),
                            lilv_node_as_string (name),
                            lilv_node_as_float (minimumNode),
                            lilv_node_as_float (maximumNode),
                            lilv_node_as_float (defaultNode) });

        // The symbol node is not freed here, because lilv_port_get_symbol returns a node that the
        // plug-in keeps.
        for (auto* node : { defaultNode, minimumNode, maximumNode, name })
            lilv_node_free (node);
    }

    return result;
}

std::vector<std::string> LilvHost::getRequiredFeatures() const
{
    auto* features = lilv_plugin_get_required_features (plugin);
    auto result = nodesOf (features);
    lilv_nodes_free (features);
    return result;
}

std::vector<std::string> LilvHost::getWritableProperties() const
{
    const Node writable = makeUri (world, LV2_PATCH__writable);
    auto* properties = lilv_plugin_get_value (plugin, writable.get());
    auto result = nodesOf (properties);
    lilv_nodes_free (properties);
    return result;
}
