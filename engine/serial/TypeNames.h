#pragma once
// The naming macros of registered types, apart from the registry so a class header can name its type
// without pulling in the whole content library (declare `static void Describe(engine::Fields& f);` with a
// forward declaration of engine::Fields and define it where the registration lives).

/// Inside a component class: names it for content files and makes TypeName() report the name.
///     class Enemy : public engine::Component {
///     public:
///         PRIMAL_COMPONENT(Enemy);
///         static void Describe(engine::Fields& f);
///     };
#define PRIMAL_COMPONENT(Name)              \
    const char* TypeName() const override { \
        return kTypeName;                   \
    }                                       \
    static constexpr const char* kTypeName = #Name

/// Inside a plain struct that content names (config assets, data assets): `PRIMAL_TYPE_NAME(WeaponConfig);`
#define PRIMAL_TYPE_NAME(Name) static constexpr const char* kTypeName = #Name
