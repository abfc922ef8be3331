/*
 * Registers itself as a trace observer for its own lifetime and copies each kind and line into two
 * parallel vectors, so kinds[i] belongs to lines[i].
 */
#pragma once
#include <string>
#include <vector>

#include "engine/trace/Trace.h"

namespace tracetest {

/// Keeps every emitted line while it lives.
struct TraceCollector : engine::TraceObserver {
    TraceCollector() { engine::Trace::AddObserver(this); }
    ~TraceCollector() override { engine::Trace::RemoveObserver(this); }
    void OnTrace(std::string_view kind, std::string_view line) override {
        kinds.emplace_back(kind);
        lines.emplace_back(line);
    }
    std::vector<std::string> kinds;
    std::vector<std::string> lines;
};

}  // namespace tracetest
