#!/usr/bin/env python3
"""Writes the seven level scenes of the first weapon's block (content/scenes/Level_01 ... Level_07_Bonus)
and their LevelContent entries from the stage tables below.

Every scene shares one rig (composition root, player with camera and gun, managers, environment);
what differs is the list of stages. A stage is the walk into it (a straight move or a curved path)
and the targets that wait there. Run it from the repository root after changing a table:
    python3 tools/level-templates/make_first_block.py
"""
import json
import math
import os
import random

ROOT = os.path.join(os.path.dirname(__file__), "..", "..")
SCENES = os.path.join(ROOT, "content", "scenes")

# How far ahead of the stand point a stage's targets start, and how far apart stages are. The portrait
# view shows about 0.27 units to each side per unit ahead: targets stand where the player can see them.
STAGE_SPACING = 18.0

# Money a target pays (the enemy templates' dropMoneyCount; the crate per hit and at the break).
MONEY = {"Raptor": 3, "Triceptor": 4, "TRex": 10, "Human": 3, "Mantis": 2, "Raptor_Boss": 25,
         "MoneyCrate": 5 * 1 + 10}
ENTITY_TYPE = {"MoneyCrate": "ChestBox"}


def enemy(kind, x, z, name=None):
    return {"kind": kind, "x": x, "z": z, "name": name}


# The block grows from two easy raptor waves to the boss; the bonus level is a money run.
# Per level: display switches and stages; per stage: side offset of the walk and its targets
# (x sideways, z ahead of the stand point).
LEVELS = [
    {"scene": "Level_01", "stages": [
        {"bend": 0.0, "targets": [enemy("Raptor", -2.5, 15), enemy("Raptor", 2.5, 17)]},
        {"bend": 1.5, "targets": [enemy("Raptor", -3, 15), enemy("Raptor", 0, 18), enemy("Raptor", 3, 15)]},
    ]},
    {"scene": "Level_02", "stages": [
        {"bend": 0.0, "targets": [enemy("Raptor", -2, 15), enemy("Human", 2, 16)]},
        {"bend": -1.5, "targets": [enemy("Raptor", -3, 16), enemy("Raptor", 3, 16), enemy("Human", 0, 19)]},
        {"bend": 1.5, "targets": [enemy("Raptor", -3, 15), enemy("Raptor", 0, 19), enemy("Raptor", 3, 15),
                                  enemy("MoneyCrate", 2.2, 13)]},
    ]},
    {"scene": "Level_03", "stages": [
        {"bend": 0.0, "targets": [enemy("Human", -3, 15), enemy("Human", 0, 17), enemy("Human", 3, 15)]},
        {"bend": 2.0, "targets": [enemy("Raptor", -3, 15), enemy("Triceptor", 0, 18), enemy("Raptor", 3, 15)]},
        {"bend": -2.0, "targets": [enemy("Triceptor", -2.5, 17), enemy("Triceptor", 2.5, 17),
                                   enemy("Raptor", -3, 14), enemy("Raptor", 3, 14), enemy("MoneyCrate", -2.2, 13)]},
    ]},
    {"scene": "Level_04", "stages": [
        {"bend": 0.0, "targets": [enemy("Raptor", -3, 15), enemy("Raptor", 0, 18), enemy("Raptor", 3, 15)]},
        {"bend": -1.5, "targets": [enemy("Mantis", -3, 16), enemy("Mantis", 3, 16), enemy("Human", 0, 18)]},
        {"bend": 1.5, "targets": [enemy("Triceptor", -2.5, 17), enemy("Triceptor", 2.5, 17),
                                  enemy("Raptor", 0, 15), enemy("MoneyCrate", 2.2, 13)]},
        {"bend": 0.0, "targets": [enemy("TRex", 0, 20), enemy("Raptor", -3, 15), enemy("Raptor", 3, 15)]},
    ]},
    {"scene": "Level_05", "stages": [
        {"bend": 0.0, "targets": [enemy("Mantis", -3, 16), enemy("Raptor", -1, 15), enemy("Raptor", 1, 15),
                                  enemy("Mantis", 3, 16)]},
        {"bend": 2.0, "targets": [enemy("Human", -3, 15), enemy("Human", 0, 17), enemy("Human", 3, 15),
                                  enemy("Triceptor", 0, 20)]},
        {"bend": -2.0, "targets": [enemy("Triceptor", -2.5, 17), enemy("Triceptor", 2.5, 17), enemy("Mantis", -3, 15),
                                   enemy("Mantis", 3, 15), enemy("MoneyCrate", -2.2, 13)]},
        {"bend": 0.0, "targets": [enemy("TRex", 0, 20), enemy("Triceptor", -3, 17), enemy("Raptor", -2, 14),
                                  enemy("Raptor", 2, 14)]},
    ]},
    # Six stages: long enough for the mid-level advertisement after the third.
    {"scene": "Level_06_Boss", "boss": True, "stages": [
        {"bend": 0.0, "targets": [enemy("Raptor", -3, 15), enemy("Raptor", 0, 18), enemy("Raptor", 3, 15)]},
        {"bend": 1.5, "targets": [enemy("Triceptor", -2.5, 17), enemy("Triceptor", 2.5, 17), enemy("Mantis", -3, 15),
                                  enemy("Mantis", 3, 15)]},
        {"bend": -1.5, "targets": [enemy("Human", -2.5, 15), enemy("Human", 2.5, 15), enemy("MoneyCrate", 0.0, 13)]},
        {"bend": 1.0, "targets": [enemy("Raptor", -3, 15), enemy("Raptor", 3, 17)]},
        {"bend": 0.0, "targets": [enemy("Raptor_Boss", 0, 24, "Boss"), enemy("Raptor", -3, 16),
                                  enemy("Raptor", 3, 16)]},
        {"reward": True},
    ]},
    {"scene": "Level_07_Bonus", "stages": [
        {"bend": 0.0, "targets": [enemy("MoneyCrate", -2.2, 13), enemy("MoneyCrate", 2.2, 13), enemy("MoneyCrate", 0.0, 17),
                                  enemy("Human", -2, 17), enemy("Human", 2, 17)]},
        {"bend": -1.5, "targets": [enemy("Raptor", -3, 15), enemy("Raptor", -1, 18), enemy("Raptor", 1, 18),
                                   enemy("Raptor", 3, 15), enemy("MoneyCrate", -2.2, 13), enemy("MoneyCrate", 2.2, 13)]},
        {"bend": 1.5, "targets": [enemy("Mantis", -3, 15), enemy("Mantis", 3, 15), enemy("Triceptor", -2, 18),
                                  enemy("Triceptor", 2, 18), enemy("MoneyCrate", -2.2, 13), enemy("MoneyCrate", 0.0, 14),
                                  enemy("MoneyCrate", 2.2, 13)]},
    ]},
]

GUNS = ["DESERT_EAGLE", "SHOTGUN", "ASSAULT_RIFLE", "BOW", "STICKY_BOMB_LAUNCHER", "CHARGE_GUN", "ORGANIC_GUN",
        "METEOR_GUN", "UZI_GUN", "AWP_GUN", "DOUBLE_SHOTGUN"]
PROJECTILES = ["Bullet", "ShotgunPellet", "RifleBullet", "Rocket", "Arrow", "StickyBomb", "EnergyOrb1", "EnergyOrb2",
               "EnergyOrb3", "EnergyOrb4", "OrganicProjectile", "Meteor", "Flame", "SniperBullet"]


def scope():
    return {"name": "LevelLifetimeScope", "components": [{
        "type": "LevelLifetimeScope", "levelConfig": "asset:LevelConfig", "weaponOrderConfig": "asset:WeaponOrderConfig",
        "weaponConfig": "asset:WeaponConfig", "weaponSkinConfig": "asset:WeaponSkinConfig",
        "gameData": "asset:data/GameData", "charmUnlockData": "asset:data/CharmUnlockData",
        "missionData": "asset:data/MissionData", "rewardedItemData": "asset:data/RewardedItemData",
        "pfUIManager": "prefab:ui/UIManager", "pfUIRoot": "prefab:ui/UIRoot"}]}


def player_rig():
    return {"name": "PlayerRoot", "children": [
        {"name": "Player", "layer": "Player", "components": [
            {"type": "PlayerHealthController", "maxHealth": 10},
            {"type": "PlayerPositionController"},
            {"type": "PlayerCameraController", "playerRoot": "@PlayerRoot/Player/ViewRoot"}],
         "children": [{"name": "ViewRoot", "transform": {"position": [0, 1.6, 0]}, "children": [
             {"name": "ViewCamera", "components": [
                 {"type": "VirtualCamera", "priority": 10, "lens": {"fieldOfView": 60}}]},
             # Low on the right of a portrait view, small enough to leave the lane in sight.
             {"name": "PlayerGunController", "transform": {"position": [0.11, -0.17, 0.42], "scale": [0.2, 0.2, 0.2]},
              "components": [
                 {"type": "PlayerGunController", "pfGuns": ["prefab:weapons/" + g for g in GUNS],
                  "weaponRotationRoot": "@PlayerRoot/Player/ViewRoot/PlayerGunController/WeaponHolder"}],
              "children": [{"name": "WeaponHolder"}]}]}]},
        {"name": "MainCamera", "tag": "MainCamera", "transform": {"position": [0, 1.6, 0]}, "components": [
            {"type": "Camera", "fieldOfView": 60}, {"type": "CameraBrain"}, {"type": "ImpulseListener"}]},
    ]}


def managers(boss):
    def m(name, **fields):
        return {"name": name, "components": [dict({"type": name}, **fields)]}
    return {"name": "ManagersRoot", "children": [
        m("GameManager"), m("LevelManager"), m("AdaptiveDifficultyManager"),
        m("CurrencyManager", pfMoney="prefab:pickups/Coin", pfStar="prefab:pickups/Star"),
        m("CharmManager"), m("TutorialManager"), m("FortuneWheelMechanic"), m("LevelEndForceUpgradeManager"),
        m("TimeScaleChecker"), m("BannerManager"),
        m("InternetRequireChecker", pfInternetRequirePanel="prefab:ui/panels/InternetRequirePanel"),
        m("PlayerTapHit"),
        m("ProjectileHandler", pfProjectiles=["prefab:projectiles/" + p for p in PROJECTILES]),
        m("GameObjectPool"), m("ParticleManager"),
    ]}


def environment(length, seed):
    rng = random.Random(seed)
    props = []
    kinds = ["Tree", "Tree", "PalmTree", "Rock", "Boulder", "Bush", "Bush", "Fern", "Fern", "Bones"]
    z = -6.0
    i = 0
    # Both sides of the walk, well clear of the lane the enemies come down.
    while z < length + 30:
        for side in (-1, 1):
            kind = rng.choice(kinds)
            x = side * rng.uniform(8.5, 16)
            props.append({"prefab": "props/" + kind, "name": f"{kind}_{i}",
                          "transform": {"position": [round(x, 2), 0, round(z + rng.uniform(-2, 2), 2)],
                                        "rotation": [0, rng.randrange(0, 360, 15), 0]}})
            i += 1
        z += rng.uniform(5, 8)
    props.append({"prefab": "props/Ruin", "name": "Ruin_Far", "transform": {"position": [-5, 0, length + 28],
                                                                          "rotation": [0, 10, 0]}})
    props.append({"prefab": "props/Fence", "name": "Fence_Start", "transform": {"position": [-4.5, 0, -3]}})
    props.append({"prefab": "props/Fence", "name": "Fence_Start_2", "transform": {"position": [4.5, 0, -3]}})
    ground_len = length + 80
    return {"name": "Environment", "children": [
        {"name": "Sky", "components": [{"type": "SkyGradient", "topColor": [0.30, 0.55, 0.92],
                                        "horizonColor": [0.93, 0.88, 0.72], "bottomColor": [0.45, 0.42, 0.30]}]},
        {"name": "Sun", "transform": {"rotation": [50, -30, 0]},
         "components": [{"type": "Light", "lightType": "Directional", "intensity": 1.1}]},
        {"name": "Ground", "layer": "Floor", "transform": {"position": [0, 0, length / 2],
                                                             "scale": [8, 1, ground_len / 10]},
         "components": [{"type": "BoxCollider", "size": [10, 1, 10], "center": [0, -0.5, 0]},
                        {"type": "MeshRenderer", "primitive": "Plane",
                         "material": {"color": "#6E9A45", "texture": "grass", "textureScale": 12}}]},
        {"name": "Trail", "transform": {"position": [0, 0.01, length / 2], "scale": [0.5, 1, ground_len / 10]},
         "components": [{"type": "MeshRenderer", "primitive": "Plane",
                         "material": {"color": "#B59B6A", "texture": "noise", "textureScale": 6}}]},
        {"name": "Props", "children": props},
    ]}


def target_node(stage_name, t, index, stand_z):
    kind = t["kind"]
    name = t["name"] or f"{kind}_{index}"
    folder = "loot" if kind == "MoneyCrate" else "enemies"
    return {"prefab": f"{folder}/{kind}", "name": f"{stage_name}_{name}",
            "transform": {"position": [t["x"], 0, stand_z + t["z"]], "rotation": [0, 180, 0]}}


def stages_of(level):
    nodes = []
    stand = [0.0, 0.0, 3.0]
    previous = [0.0, 0.0, 0.0]
    for s, stage in enumerate(level["stages"]):
        name = f"Stage{s + 1}"
        if stage.get("reward"):
            nodes.append({"name": name + "_BossReward", "components": [{"type": "BossRewardStage"}]})
            continue
        if s == 0:
            move = {"name": name + "_WalkIn", "transform": {"position": stand, "rotation": [0, 0, 0]},
                    "components": [{"type": "MoveToPoint", "useSelfAsDestination": True,
                                    "movementArgs": {"speed": 3.5, "syncRotation": True}}]}
        else:
            stand = [0.0, 0.0, previous[2] + STAGE_SPACING]
            bend = stage.get("bend", 0.0)
            mid_z = (previous[2] + stand[2]) / 2
            knots = [{"position": previous}, {"position": [bend, 0, mid_z]}, {"position": stand}]
            move = {"name": name + "_Walk", "components": [
                {"type": "MovePath", "movementArgs": {"speed": 4.5, "rotationSpeed": 0.6}}],
                "children": [{"name": name + "_Path", "components": [
                    {"type": "SplineContainer", "spline": {"type": "CatmullRom", "knots": knots}}]}]}
        targets = [target_node(name, t, i, stand[2]) for i, t in enumerate(stage["targets"])]
        nodes.append({"name": name + "_Basic", "components": [{"type": "BasicStageRoot"}], "children": [
            move, {"name": name + "_Targets", "components": [{"type": "EnemyMover"}], "children": targets}]})
        previous = stand
    return nodes, previous[2]


def level_scene(level, seed):
    stages, length = stages_of(level)
    root = {"type": "LevelRoot", "spawnPosition": "@LevelRoot/SpawnPoint"}
    if level.get("boss"):
        root["isThisBossLevel"] = True
    return {"roots": [
        scope(),
        {"name": "LevelRoot", "components": [root],
         "children": [{"name": "SpawnPoint", "transform": {"position": [0, 0, 0], "rotation": [0, 0, 0]}}] + stages},
        player_rig(),
        managers(level.get("boss", False)),
        environment(length, seed),
    ]}


def level_content(level):
    entities, money = [], 0
    for stage in level["stages"]:
        for t in stage.get("targets", []):
            entities.append(ENTITY_TYPE.get(t["kind"], t["kind"]))
            money += MONEY[t["kind"]]
    return {"entities": entities, "totalCollectableMoney": money, "explosiveBarrelCount": 0}


def main():
    for i, level in enumerate(LEVELS):
        with open(os.path.join(SCENES, level["scene"] + ".json"), "w") as f:
            json.dump(level_scene(level, 1000 + i), f, indent=1)
            f.write("\n")
    path = os.path.join(ROOT, "content", "config", "LevelContent.json")
    with open(path) as f:
        content = json.load(f)
    entries = content["levelContent"]
    for i, level in enumerate(LEVELS):
        entry = level_content(level)
        if i < len(entries):
            entries[i] = entry
        else:
            entries.append(entry)
    with open(path, "w") as f:
        json.dump(content, f, indent=2, ensure_ascii=False)
        f.write("\n")


if __name__ == "__main__":
    main()
