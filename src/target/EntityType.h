/*
 * Numbers the kinds of target and pairs them with a table of their names. Boss kinds don't form
 * one block: they take 15 to 20 and 28 to 30, with Cage to Hornet between and Egg after, so a
 * range test can't pick them out, and EntityTypes::BossList names them one by one.
 */
#pragma once
#include "engine/serial/EnumNames.h"

namespace Target {

/// The kind of a target, for missions, difficulty and bosses. Members keep their mixed-case names:
/// mission texts show them.
enum class EntityType : int {
    Raptor = 0,
    Triceptor = 1,
    Spino = 2,
    TRex = 3,
    Ptero = 4,
    Tall = 5,
    Stegosaurus = 6,
    Human = 7,
    Ankylosaurus = 8,
    Dilophosaurus = 9,
    Pachycephalosaurus = 10,
    Parasaurolophus = 11,
    Barrel = 12,
    ChestBox = 13,
    Drone = 14,
    Raptor_Boss = 15,
    Trex_Boss = 16,
    Ptero_Boss = 17,
    Parasaurolophus_Boss = 18,
    Tall_Boss = 19,
    Punker_Boss = 20,
    Cage = 21,
    Caterpillar = 22,
    Rhinoceros = 23,
    Moth = 24,
    Mantis = 25,
    Ladybug = 26,
    Hornet = 27,
    Punker3_Boss = 28,
    Triceraptops_Boss = 29,
    Spinosaurus_Boss = 30,
    Egg = 31,
};
// Repeats the enumerators by hand, so a kind added to the enum has to be added here too.
PRIMAL_ENUM_NAMES(EntityType, Raptor, Triceptor, Spino, TRex, Ptero, Tall, Stegosaurus, Human, Ankylosaurus,
                  Dilophosaurus, Pachycephalosaurus, Parasaurolophus, Barrel, ChestBox, Drone, Raptor_Boss,
                  Trex_Boss, Ptero_Boss, Parasaurolophus_Boss, Tall_Boss, Punker_Boss, Cage, Caterpillar,
                  Rhinoceros, Moth, Mantis, Ladybug, Hornet, Punker3_Boss, Triceraptops_Boss,
                  Spinosaurus_Boss, Egg)

}  // namespace Target
