#pragma once
#include <string>
#include <vector>

#include "src/sdk/Endpoint.h"
#include "src/sdk/JsonRecord.h"

namespace Quillora {

/// The shared record building of both endpoints; each flavour differs in its constants and fields.
class JsonEndpoint : public Endpoint {
public:
    void LogStandardEvent(StandardEventType type, const Parameters& parameters) override;
    void LogCustomEvent(const std::string& eventName, const Parameters& parameters) override;

    /// The record type name of a standard event, or null when this endpoint does not map it.
    virtual const char* MapStandardEvent(StandardEventType type) const;

protected:
    struct Flavour {
        int apiVersion;
        const char* bridgeMethod;
        bool installAndInteraction;  // "iid" and "last_interaction" fields
        bool abGroups;               // "ab_" fields
        bool acceptsJsonNodes;
        bool mapsAbEvents;           // "ab_start"/"ab_end"
    };
    JsonEndpoint(RecordEnvironment& environment, Flavour flavour) : _env(environment), _flavour(flavour) {}

private:
    void Build(const char* type, const Parameters& parameters);
    void AddDefaultParameters();

    RecordEnvironment& _env;
    Flavour _flavour;
    JsonRecord _record;
    // Fields read once for the life of the process.
    bool _defaultsRead = false;
    // JSON texts (quoted) of the fields read once.
    std::string _appId, _version, _udid, _installId;
    int _osVersion = -1;
    std::vector<std::pair<std::string, int>> _abScratch;
    std::vector<std::string> _experimentScratch;
    std::string _keyScratch;
};

}  // namespace Quillora
