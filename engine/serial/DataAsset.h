#pragma once
#include <filesystem>
#include <string>
#include <string_view>

#include "engine/serial/ContentError.h"
#include "engine/serial/Fields.h"
#include "engine/serial/JsonText.h"

namespace engine {

/// Problems of one read: errors (the field kept its value) and warnings (unknown fields in play mode).
struct ReadReport {
    ContentErrors errors;
    ContentErrors warnings;
    bool ok() const { return errors.empty(); }
};

namespace detail {
/// Reads a plain object's fields with the asset cache at hand ("asset:" and "prefab:" values).
void ReadPlainFields(const FieldList& fields, void* object, const Json& json, ReadContext& ctx);
}  // namespace detail

/// A plain struct's described fields as a JSON object, in description order.
template <Describable T>
Json WriteData(const T& value, ContentErrors* errors = nullptr) {
    WriteContext ctx;
    Json out = Json::object();
    FieldsOf<T>().WriteObject(detail::AsObject(value), out, ctx);
    if (errors != nullptr) *errors = std::move(ctx.errors());
    return out;
}

/// Reads the keys of a JSON object into `value`, field by field: a missing key leaves its field
/// alone, a bad value is reported (file and pointer) and leaves its field alone, the others are read.
/// Unknown keys are errors when `strict`, warnings otherwise.
template <Describable T>
ReadReport ReadData(const Json& json, T& value, std::string file = "data", bool strict = true) {
    ReadContext ctx(std::move(file), strict);
    if (!json.is_object()) {
        ctx.Expected("an object (" + FieldsOf<T>().typeName() + ")", json);
    } else {
        detail::ReadPlainFields(FieldsOf<T>(), detail::AsObject(value), json, ctx);
    }
    return {std::move(ctx.errors()), std::move(ctx.warnings())};
}

template <Describable T>
ReadReport ReadDataText(std::string_view text, T& value, std::string file = "data", bool strict = true) {
    Json json;
    ReadReport report;
    if (!ParseContentJson(text, file, strict, json, report.errors, report.warnings)) return report;
    ReadReport read = ReadData(json, value, std::move(file), strict);
    read.warnings.insert(read.warnings.begin(), report.warnings.begin(), report.warnings.end());
    return read;
}

/// A data asset file on disk.
struct DataFileLoad {
    enum class Status {
        Loaded,
        /// No file: the asset keeps the values it has.
        Missing,
        /// The file could not be read, or was no JSON object and was set aside: the asset keeps its values.
        Unreadable,
    };
    Status status = Status::Missing;
    ContentErrors errors;
    ContentErrors warnings;
};

/// Writes the asset through AtomicFile (a crash mid-write never leaves a torn file).
bool SaveDataFile(const std::filesystem::path& path, const Json& data, std::string* error = nullptr);
template <Describable T>
bool SaveDataFile(const std::filesystem::path& path, const T& value, std::string* error = nullptr) {
    return SaveDataFile(path, WriteData(value), error);
}

namespace detail {
/// Reads the file's JSON object; sets aside a file that is not one. `owner` names the asset in messages.
DataFileLoad ReadDataFileJson(const std::filesystem::path& path, std::string_view owner, Json& json);
void LogDataProblems(const DataFileLoad& load);
}  // namespace detail

/// Loads a saved data asset: unknown fields (an older or newer save) are warnings, bad values are
/// errors that leave their fields alone. Every problem is also on the log.
template <Describable T>
DataFileLoad LoadDataFile(const std::filesystem::path& path, T& value) {
    Json json;
    DataFileLoad load = detail::ReadDataFileJson(path, FieldsOf<T>().typeName(), json);
    if (load.status == DataFileLoad::Status::Loaded) {
        ReadReport report = ReadData(json, value, path.string(), false);
        load.errors = std::move(report.errors);
        load.warnings.insert(load.warnings.end(), report.warnings.begin(), report.warnings.end());
    }
    detail::LogDataProblems(load);
    return load;
}

}  // namespace engine
