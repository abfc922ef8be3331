#!/usr/bin/env python3
"""Writes the eleven weapon templates (content/prefabs/weapons/*.json), content/config/WeaponConfig.json
and content/config/WeaponSkinConfig.json. Every weapon has four part slots with levels 0-3 built
from the renderer's primitives; each level looks different (size, count and colour), so every
upgrade shows on the model. Run from the repository root: python3 tools/weapon-templates/make_weapon_templates.py
"""
import json
import os

LEVEL_COLORS = ["#8A8F98", "#3FA34D", "#2F7BD8", "#E3B23C"]
LEVEL_GLOW = [[0, 0, 0], [0.02, 0.08, 0.02], [0.02, 0.05, 0.12], [0.15, 0.1, 0.0]]

# Straight-flying kinds (bullets, pellets, orbs) take `error` as the sideways/upward share added to the
# unit direction (0.012 is about 0.7 degrees); lobbed kinds take error.y as a landing jitter in units.
# `offset` lifts the tap (pixels at 1920 high) before its ray is cast. A sticky bomb lands on the point the
# ray found, so any lift puts it over the head that was tapped (a ray past the head finds nothing and the
# bomb sails off to the point 100 units out): its launcher has none.
# key: (projectile key, base damage, ratio, speed, error, splash, stats, counts, error min-max, magazines,
#       launchers, body colour, body length, kind)
WEAPONS = [
    dict(key="DESERT_EAGLE", projectile="GUN", damage=34, ratio=0.3, speed=90, error=[0.012, 0.012], splash=0,
         stats=dict(fireCooldown=0.3, reloadTime=1.0), counts=[1, 2, 2, 3],
         minmax=[[0.8, 1.2], [0.6, 0.9], [0.4, 0.6], [0.2, 0.35]], mags=[7, 9, 12, 15], launchers=[0, 1, 2, 3],
         color="#5B5F66", length=0.9, height=0.28, kind="pistol", aim=[18, 0.45], offset=[0, 40, 0]),
    dict(key="SHOTGUN", projectile="SHOTGUN", damage=60, ratio=0.08, speed=70, error=[0.06, 0.04], splash=0,
         stats=dict(fireCooldown=0.7, reloadTime=1.4, isBoltAction=True, boltActionCockTime=0.35,
                    boltActionCockDelay=0.1, directionalKnockBack=[0, 0.02, -0.25], rotationalKnockBack=[-16, 0, 0]),
         counts=[5, 6, 7, 8], minmax=[[0.9, 1.2], [0.75, 1.0], [0.6, 0.85], [0.45, 0.7]], mags=[4, 5, 6, 8],
         launchers=[0, 1, 1, 2], color="#6B4A2F", length=1.5, height=0.3, kind="long", aim=[14, 0.4], offset=[0, 30, 0]),
    dict(key="ASSAULT_RIFLE", projectile="RIFLE", damage=18, ratio=0.25, speed=110, error=[0.016, 0.016], splash=0,
         stats=dict(isAutomatic=True, fireCooldown=0.12, reloadTime=1.6, directionalKnockBack=[0, 0, -0.06],
                    rotationalKnockBack=[-3, 0, 0]),
         counts=[1, 1, 2, 2], minmax=[[0.9, 1.3], [0.7, 1.0], [0.5, 0.75], [0.3, 0.5]], mags=[20, 25, 30, 40],
         launchers=[0, 1, 2, 3], color="#3E4A3D", length=1.6, height=0.32, kind="long", aim=[24, 0.6], offset=[0, 35, 0]),
    dict(key="BOW", projectile="ARROW", damage=70, ratio=0.2, speed=60, error=[0.3, 0.3], splash=0,
         stats=dict(isAutomatic=True, fireCooldown=0, reloadTime=1.5, directionalKnockBack=[0, 0, -0.05],
                    rotationalKnockBack=[-4, 0, 0]),
         counts=[1, 2, 3, 4], minmax=[[0.8, 1.2], [0.6, 0.9], [0.45, 0.7], [0.3, 0.5]], mags=[6, 7, 8, 10],
         launchers=[0, 1, 1, 2], color="#7A4E2A", length=0.4, height=1.6, kind="bow", aim=[10, 0.5], offset=[0, 20, 0]),
    dict(key="STICKY_BOMB_LAUNCHER", projectile="STICKY_BOMB", damage=80, ratio=0.25, speed=25, error=[0.15, 0.15],
         splash=2.5, stats=dict(fireCooldown=0.6, reloadTime=1.5, directionalKnockBack=[0, 0.03, -0.2],
                                rotationalKnockBack=[-12, 0, 0]),
         counts=[1, 1, 2, 2], minmax=[[0.8, 1.2], [0.6, 1.0], [0.5, 0.8], [0.35, 0.6]], mags=[4, 5, 6, 8],
         launchers=[0, 1, 1, 2], color="#8C3B2E", length=1.2, height=0.4, kind="launcher", aim=[12, 0.5], offset=[0, 0, 0]),
    dict(key="CHARGE_GUN", projectile="ENERGY_ORB_1", damage=60, ratio=0.0, speed=45, error=[0.006, 0.006], splash=1.5,
         stats=dict(fireCooldown=0.4, reloadTime=1.5, directionalKnockBack=[0, 0, -0.2], rotationalKnockBack=[-10, 0, 0]),
         counts=[1, 1, 1, 1], minmax=[[0.8, 1.1], [0.6, 0.9], [0.45, 0.7], [0.3, 0.5]], mags=[3, 4, 5, 6],
         launchers=[0, 1, 1, 2], color="#2C3E66", length=1.2, height=0.4, kind="charge", aim=[10, 0.6], offset=[0, 30, 0]),
    dict(key="ORGANIC_GUN", projectile="ORGANIC_PROJECTILE", damage=45, ratio=0.3, speed=50, error=[0.6, 0.6],
         splash=1.5, stats=dict(fireCooldown=0.35, reloadTime=1.3), counts=[1, 2, 2, 3],
         minmax=[[0.9, 1.2], [0.7, 1.0], [0.5, 0.8], [0.35, 0.6]], mags=[8, 10, 12, 14], launchers=[0, 1, 2, 2],
         color="#4F7A2A", length=1.1, height=0.4, kind="organic", aim=[16, 0.5], offset=[0, 30, 0]),
    dict(key="METEOR_GUN", projectile="METEOR_PROJECTILE", damage=110, ratio=0.25, speed=35, error=[0.6, 0.6],
         splash=3.5, stats=dict(fireCooldown=0.9, reloadTime=1.8, directionalKnockBack=[0, 0.04, -0.3],
                                rotationalKnockBack=[-18, 0, 0]),
         counts=[1, 1, 2, 3], minmax=[[0.9, 1.2], [0.7, 1.0], [0.55, 0.8], [0.4, 0.6]], mags=[3, 4, 5, 6],
         launchers=[0, 1, 1, 2], color="#7A2E1E", length=1.3, height=0.45, kind="launcher", aim=[12, 0.6], offset=[0, 60, 0]),
    dict(key="UZI_GUN", projectile="GUN", damage=10, ratio=0.3, speed=100, error=[0.025, 0.025], splash=0,
         stats=dict(isAutomatic=True, fireCooldown=0.07, reloadTime=1.4, directionalKnockBack=[0, 0, -0.04],
                    rotationalKnockBack=[-2, 0, 0]),
         counts=[1, 1, 2, 2], minmax=[[0.9, 1.4], [0.7, 1.1], [0.55, 0.85], [0.4, 0.6]], mags=[30, 40, 50, 60],
         launchers=[0, 1, 2, 3], color="#2E2E33", length=0.8, height=0.3, kind="pistol", aim=[26, 0.6], offset=[0, 40, 0]),
    dict(key="AWP_GUN", projectile="SNIPER_PROJECTILE", damage=250, ratio=0.1, speed=220, error=[0.002, 0.002], splash=0,
         stats=dict(isBoltAction=True, fireCooldown=1.0, reloadTime=2.0, boltActionCockTime=0.6, boltActionCockDelay=0.15,
                    directionalKnockBack=[0, 0.03, -0.35], rotationalKnockBack=[-20, 0, 0]),
         counts=[1, 1, 1, 2], minmax=[[0.6, 1.0], [0.4, 0.7], [0.25, 0.45], [0.1, 0.25]], mags=[4, 5, 6, 8],
         launchers=[0, 1, 1, 2], color="#3C4F3A", length=2.0, height=0.3, kind="long", aim=[8, 0.7], offset=[0, 0, 0]),
    dict(key="DOUBLE_SHOTGUN", projectile="SHOTGUN", damage=80, ratio=0.06, speed=70, error=[0.06, 0.04], splash=0,
         stats=dict(fireCooldown=0.35, reloadTime=1.8, directionalKnockBack=[0, 0, 0], rotationalKnockBack=[0, 0, 0],
                    directionalKnockBackDuration=0),
         counts=[6, 7, 8, 10], minmax=[[0.9, 1.2], [0.75, 1.0], [0.6, 0.85], [0.45, 0.7]], mags=[4, 6, 8, 10],
         launchers=[0, 1, 1, 2], color="#5A3B24", length=1.3, height=0.3, kind="double", aim=[14, 0.45], offset=[0, 30, 0]),
]


def mat(color, emission=None, unlit=False):
    m = {"color": color}
    if emission and any(emission):
        m["emission"] = emission
    if unlit:
        m["unlit"] = True
    return m


def part(prim, pos, scale, color, rot=None, emission=None):
    p = {"primitive": prim, "localPosition": pos, "localScale": scale, "material": mat(color, emission)}
    if rot:
        p["localRotation"] = rot
    return p


def renderer(parts):
    return {"type": "MeshRenderer", "parts": parts}


def flash(name="Flash"):
    return {"name": name, "components": [{
        "type": "ParticleSystem", "playOnAwake": False, "looping": False, "duration": 0.05, "emissionRate": 0,
        "startLifetime": {"min": 0.04, "max": 0.08}, "startSpeed": {"min": 0.3, "max": 0.8},
        # World-sized sparks: the weapon is held close to the eye, so a large one would fill the view.
        "startSize": {"min": 0.03, "max": 0.07},
        "startColor": {"min": "#FFE27A", "max": "#FF9A2E"}, "bursts": [{"time": 0, "count": 8}],
        "shape": {"type": "Sphere", "radius": 0.03}, "maxParticles": 16}]}


def spread_points(count, z, y=0.0, width=0.12):
    if count == 1:
        return [[0, y, z]]
    return [[-width / 2 + width * i / (count - 1), y, z] for i in range(count)]


def muzzle_variants(w, front, y, path):
    out = []
    for lvl in range(4):
        count = w["counts"][lvl]
        length = 0.12 + 0.08 * lvl
        radius = 0.05 + 0.012 * lvl
        parts = [part("Cylinder", [0, 0, length / 2], [radius * 2, length / 2, radius * 2], LEVEL_COLORS[lvl], [90, 0, 0],
                      LEVEL_GLOW[lvl])]
        for r in range(lvl):  # compensator rings, one more per level
            parts.append(part("Cylinder", [0, 0, 0.04 + r * 0.06], [radius * 2.6, 0.012, radius * 2.6], "#222222", [90, 0, 0]))
        if lvl == 3:
            parts.append(part("Box", [0, radius * 1.3, length * 0.6], [0.03, 0.03, length * 0.6], "#E3B23C"))
        points = spread_points(count, length + 0.02, 0, 0.06 + 0.03 * count)
        children = [{"name": f"P{i}", "transform": {"position": p}} for i, p in enumerate(points)]
        children.append(dict(flash(), transform={"position": [0, 0, length + 0.02]}))
        name = f"Muzzle_{lvl}"
        out.append({
            "name": name, "active": lvl == 0, "transform": {"position": [0, y, front]},
            "components": [renderer(parts), {"type": "Muzzle", "muzzles": [f"@{path}/{name}/P{i}" for i in range(len(points))]}],
            "children": children})
    return out


def scope_variants(top, z):
    out = []
    for lvl in range(4):
        c = LEVEL_COLORS[lvl]
        if lvl == 0:
            parts = [part("Box", [0, 0.03, 0.25], [0.03, 0.06, 0.03], c), part("Box", [0, 0.03, -0.2], [0.06, 0.05, 0.03], c)]
        elif lvl == 1:
            parts = [part("Box", [0, 0.03, 0], [0.1, 0.06, 0.16], c), part("Sphere", [0, 0.06, 0.06], [0.05, 0.05, 0.02], "#FF3030",
                                                                           emission=[0.6, 0.05, 0.05])]
        else:
            length = 0.35 + 0.15 * (lvl - 2)
            rad = 0.05 + 0.015 * (lvl - 1)
            parts = [part("Cylinder", [0, 0.09, 0], [rad * 2, length / 2, rad * 2], c, [90, 0, 0], LEVEL_GLOW[lvl]),
                     part("Box", [0, 0.03, -length / 4], [0.04, 0.06, 0.04], "#222222"),
                     part("Box", [0, 0.03, length / 4], [0.04, 0.06, 0.04], "#222222"),
                     part("Cylinder", [0, 0.09, length / 2], [rad * 2.3, 0.02, rad * 2.3], "#9FD8FF", [90, 0, 0], [0.1, 0.2, 0.3])]
            if lvl == 3:
                parts.append(part("Cylinder", [rad * 1.2, 0.09, 0], [0.04, 0.03, 0.04], "#E3B23C", [0, 0, 90]))
        out.append({"name": f"Scope_{lvl}", "active": lvl == 0, "transform": {"position": [0, top, z]},
                    "components": [renderer(parts), {"type": "Scope"}]})
    return out


def magazine_variants(bottom, z, shells=False):
    out = []
    for lvl in range(4):
        c = LEVEL_COLORS[lvl]
        h = 0.18 + 0.07 * lvl
        if lvl == 3 and not shells:
            parts = [part("Cylinder", [0, -0.16, 0], [0.26, 0.06, 0.26], c, [0, 0, 90], LEVEL_GLOW[lvl]),
                     part("Box", [0, -0.05, 0], [0.08, 0.12, 0.1], c)]
        else:
            parts = [part("Box", [0, -h / 2, 0], [0.08 + 0.01 * lvl, h, 0.12 + 0.015 * lvl], c, emission=LEVEL_GLOW[lvl])]
            for s in range(lvl):  # ribs
                parts.append(part("Box", [0, -0.05 - s * 0.06, 0.07 + 0.008 * lvl], [0.09, 0.015, 0.01], "#222222"))
        children = []
        if shells:
            for s in range(2 + lvl):
                children.append({"name": f"Shell_{s}", "transform": {"position": [-0.08 + 0.16 * (s % 2), -0.03, 0.02 * (s // 2)]},
                                 "components": [renderer([part("Cylinder", [0, 0, 0], [0.05, 0.04, 0.05], "#C0392B", [90, 0, 0])])]})
        obj = {"name": f"Magazine_{lvl}", "active": lvl == 0, "transform": {"position": [0, bottom, z]},
               "components": [renderer(parts), {"type": "Magazine"}]}
        if children:
            obj["children"] = children
        out.append(obj)
    return out


def launcher_variants(w, bottom, z):
    out = []
    for lvl in range(4):
        tubes = w["launchers"][lvl]
        parts = []
        c = LEVEL_COLORS[lvl]
        for t in range(min(tubes, 3)):
            x = (t - (min(tubes, 3) - 1) / 2) * 0.11
            parts.append(part("Cylinder", [x, 0, 0], [0.09, 0.22, 0.09], c, [90, 0, 0], LEVEL_GLOW[lvl]))
            parts.append(part("Cylinder", [x, 0, 0.23], [0.1, 0.02, 0.1], "#222222", [90, 0, 0]))
        if tubes:
            parts.append(part("Box", [0, 0.06, -0.05], [0.06 + 0.1 * min(tubes, 3), 0.04, 0.16], "#333333"))
        comps = [{"type": "Launcher"}]
        if parts:
            comps.insert(0, renderer(parts))
        out.append({"name": f"Launcher_{lvl}", "active": lvl == 0, "transform": {"position": [0, bottom, z]},
                    "components": comps})
    return out


def slot_refs(front, top, bottom, z):
    return [
        {"name": "Slot_MUZZLE", "transform": {"position": [0, 0, front + 0.2]},
         "components": [{"type": "UpgradeSlotUIRef", "upgradeSlotType": "MUZZLE"}]},
        {"name": "Slot_SCOPE", "transform": {"position": [0, top + 0.25, 0]},
         "components": [{"type": "UpgradeSlotUIRef", "upgradeSlotType": "SCOPE"}]},
        {"name": "Slot_MAGAZINE", "transform": {"position": [0, bottom - 0.35, z]},
         "components": [{"type": "UpgradeSlotUIRef", "upgradeSlotType": "MAGAZINE"}]},
        {"name": "Slot_LAUNCHER", "transform": {"position": [0, bottom - 0.1, front - 0.3]},
         "components": [{"type": "UpgradeSlotUIRef", "upgradeSlotType": "LAUNCHER"}]},
    ]


def gun_body(w):
    L, H, c = w["length"], w["height"], w["color"]
    kind = w["kind"]
    parts = [part("Box", [0, 0, L * 0.15], [0.14, H, L * 0.7], c),  # receiver
             part("Box", [0, -H * 0.9, -L * 0.2], [0.11, H * 1.3, 0.14], "#2B2B2B", [-12, 0, 0]),  # grip
             part("Box", [0, -H * 0.45, -L * 0.05], [0.03, 0.08, 0.14], "#2B2B2B")]  # trigger guard
    barrel_len = L * 0.45
    parts.append(part("Cylinder", [0, H * 0.15, L * 0.5 + barrel_len / 2 - 0.05], [0.08, barrel_len / 2, 0.08], "#3A3A3A", [90, 0, 0]))
    if kind in ("long", "launcher", "organic", "charge"):
        parts.append(part("Box", [0, -H * 0.1, -L * 0.45], [0.12, H * 0.9, L * 0.35], c))  # stock
    if kind == "organic":
        parts.append(part("Sphere", [0, H * 0.4, L * 0.1], [0.3, 0.25, 0.4], "#7FB04A", emission=[0.05, 0.12, 0.02]))
        parts.append(part("Sphere", [0.1, H * 0.3, L * 0.35], [0.15, 0.15, 0.2], "#A5D65A"))
    if kind == "launcher":
        parts.append(part("Cylinder", [0, H * 0.1, L * 0.35], [0.3, L * 0.3, 0.3], c, [90, 0, 0]))
    return parts, L * 0.5 + barrel_len - 0.05, H * 0.15


def stats(w):
    s = {"fireCooldown": 0.3, "baseMagazineCapacity": w["mags"][0], "launcherCapacity": w["launchers"][0], "reloadTime": 1.0,
         "directionalKnockBack": [0, 0.02, -0.12], "directionalKnockBackDuration": 0.15, "directionalKnockBackVibrato": 2,
         "directionalKnockBackElasticity": 0.5, "directionalKnockBackEase": "OutQuad", "rotationalKnockBack": [-8, 0, 0],
         "rotationalKnockBackDuration": 0.05, "rotationalKnockBackEase": "OutQuad", "rotationalRecoveryDuration": 0.2,
         "rotationalRecoveryEase": "OutQuad"}
    s.update(w["stats"])
    return s


def args(w):
    return {"projectileKey": w["projectile"], "baseDamage": w["damage"], "perProjectileDamageRatio": w["ratio"],
            "splashRadius": w["splash"], "speed": w["speed"], "projectileError": w["error"],
            "projectileErrorMinMax": w["minmax"][0], "projectileAmount": w["counts"][0]}


ROCKET = {"projectileKey": "ROCKET", "baseDamage": 150, "perProjectileDamageRatio": 0, "splashRadius": 3, "speed": 30,
          "projectileError": [0.2, 0.2], "projectileErrorMinMax": [1, 1], "projectileAmount": 1}


def slots(w, front, y, top, bottom, mag_z, prefix="", shells=False):
    return [
        {"name": "Muzzles", "children": muzzle_variants(w, front, y, prefix + "Muzzles")},
        {"name": "Scopes", "children": scope_variants(top, 0.05)},
        {"name": "Magazines", "children": magazine_variants(bottom, mag_z, shells)},
        {"name": "Launchers", "children": launcher_variants(w, bottom - 0.02, front - 0.45)},
    ]


def root_components(w, type_name, extra=None, skin=("@Body:MeshRenderer",)):
    comp = {"type": type_name, "weaponKey": w["key"], "weaponStats": stats(w), "projectileArgs": args(w),
            "rocketArgs": ROCKET, "rocketMuzzle": "@RocketMuzzle", "impulseSource": "@:ImpulseSource",
            "raycastOffset": w["offset"], "aimAdjustStats": {"aimAdjustMaxScale": w["aim"][0], "aimAdjustDuration": w["aim"][1]},
            "weaponUpgradeStanceRotation": [0, -70, 0], "weaponUpgradeStanceOffset": [0.3, 0.1, 0.6]}
    if extra:
        comp.update(extra)
    return [comp,
            {"type": "ImpulseSource", "defaultVelocity": [0, -0.15, 0], "definition": {"shape": "Bump", "decayTime": 0.25}},
            {"type": "DefaultWeaponSkinSetter", "renderers": list(skin)}]


def standard(w, type_name="WeaponRoot", extra=None):
    body, front, y = gun_body(w)
    top = w["height"] / 2
    bottom = -w["height"] / 2
    children = [{"name": "Body", "components": [renderer(body)]}]
    children += slots(w, front, y, top, bottom, 0.0)
    children += [{"name": "RocketMuzzle", "transform": {"position": [0, bottom - 0.02, front - 0.2]}},
                 {"name": "CharmPoint", "transform": {"position": [0.08, -w["height"] * 0.8, -w["length"] * 0.3]},
                  "components": [{"type": "WeaponCharmAttachPoint"}]}]
    children += slot_refs(front, top, bottom, 0.0)
    return {"name": w["key"], "components": root_components(w, type_name, extra), "children": children}


def sticky(w):
    t = standard(w)
    t["children"].append({"name": "Grip", "components": [renderer([
        part("Box", [0, -0.2, 0.35], [0.08, 0.22, 0.08], "#2B2B2B", [15, 0, 0])])]})
    t["components"].append({"type": "StickyBombGripOverride", "grip": "@Grip"})
    return t


def charge(w):
    orbs = []
    for lvl in range(4):
        a = args(w)
        a["projectileKey"] = f"ENERGY_ORB_{lvl + 1}"
        a["baseDamage"] = w["damage"] + 15 * lvl
        orbs.append(a)
    extra = {"projectilePerMuzzle": orbs, "scalePerMuzzle": [1.0, 1.1, 1.2, 1.35], "validChargeFireTime": [0.8, 1.3],
             "maxChargeTime": 2.0, "maxDamage": 80, "middleDamage": 30, "minDamage": 0, "chargeTimeParticleScaleRatio": 0.6,
             "particleMuzzleIndexScaleRatio": 0.25, "chargeParticle": "@Charge/ChargeParticle:ParticleSystem",
             "maxChargeTimeParticle": "@Charge/PeakParticle:ParticleSystem"}
    t = standard(w, "ChargeWeaponRoot", extra)
    bars = []
    for i in range(4):
        bars.append({"name": f"Bar{i}", "active": False, "transform": {"position": [0.08, 0.05, -0.15 + 0.09 * i]},
                     "components": [renderer([part("Box", [0, 0, 0], [0.02, 0.05, 0.07], "#5FE3FF", emission=[0.2, 0.8, 1.0])])]})
    t["children"] += [
        {"name": "Charge", "transform": {"position": [0, 0.05, 0.9]}, "children": [
            {"name": "ChargeParticle", "components": [{
                "type": "ParticleSystem", "playOnAwake": False, "looping": True, "duration": 1, "emissionRate": 30,
                "startLifetime": {"min": 0.2, "max": 0.4}, "startSpeed": {"min": 0.1, "max": 0.4},
                "startSize": {"min": 0.03, "max": 0.06},
                "startColor": {"min": "#5FE3FF", "max": "#B57BFF"}, "shape": {"type": "Sphere", "radius": 0.1},
                "maxParticles": 32}]},
            {"name": "PeakParticle", "components": [{
                "type": "ParticleSystem", "playOnAwake": False, "looping": True, "duration": 1, "emissionRate": 40,
                "startLifetime": {"min": 0.1, "max": 0.3}, "startSpeed": {"min": 0.2, "max": 0.6},
                "startSize": {"min": 0.03, "max": 0.06},
                "startColor": {"min": "#FFFFFF", "max": "#FFE27A"}, "shape": {"type": "Sphere", "radius": 0.15},
                "maxParticles": 32}]}]},
        {"name": "Bars", "children": bars},
        {"name": "Handle0", "transform": {"position": [0.1, 0.1, 0.1]},
         "components": [renderer([part("Box", [0, 0.05, 0], [0.03, 0.1, 0.03], "#AAAAAA")])]},
        {"name": "Handle1", "transform": {"position": [-0.1, 0.1, 0.1]},
         "components": [renderer([part("Box", [0, 0.05, 0], [0.03, 0.1, 0.03], "#AAAAAA")])]},
        {"name": "Ring0", "transform": {"position": [0, 0.05, 0.5]},
         "components": [renderer([part("Cylinder", [0, 0, 0], [0.3, 0.02, 0.3], "#5FE3FF", [90, 0, 0], [0.1, 0.4, 0.6])]),
                        {"type": "SpinEffect"}]},
        {"name": "Ring1", "transform": {"position": [0, 0.05, 0.65]},
         "components": [renderer([part("Cylinder", [0, 0, 0], [0.24, 0.02, 0.24], "#B57BFF", [90, 0, 0], [0.3, 0.1, 0.6])]),
                        {"type": "SpinEffect"}]},
    ]
    t["components"].append({"type": "ChargeWeaponVisuals", "chargeBars": [f"@Bars/Bar{i}" for i in range(4)],
                            "handles": ["@Handle0", "@Handle1"], "spinEffects": ["@Ring0:SpinEffect", "@Ring1:SpinEffect"],
                            "minRot": 30, "maxRot": 720})
    return t


def bow(w):
    # The bow stands upright; arrows leave along +Z from the grip.
    comps = root_components(w, "BowWeaponRoot", {
        "bowDrawTime": 0.8, "bowDrawStringJoint": "@String", "bowRotationJoints": ["@UpperLimb", "@LowerLimb"],
        "bowArrowPlacements": [f"@Nocks/Nock{i}" for i in range(4)], "magazineRoot": "@Quiver"},
        skin=("@Riser:MeshRenderer", "@UpperLimb:MeshRenderer", "@LowerLimb:MeshRenderer"))
    c = w["color"]
    children = [
        {"name": "Riser", "components": [renderer([part("Box", [0, 0, 0], [0.08, 0.45, 0.1], c),
                                                   part("Box", [0, 0, -0.02], [0.1, 0.16, 0.12], "#3B2A1A")])]},
        {"name": "UpperLimb", "transform": {"position": [0, 0.22, 0]},
         "components": [renderer([part("Box", [0, 0.3, -0.05], [0.05, 0.6, 0.06], c, [-12, 0, 0])])]},
        {"name": "LowerLimb", "transform": {"position": [0, -0.22, 0], "scale": [1, -1, 1]},
         "components": [renderer([part("Box", [0, 0.3, -0.05], [0.05, 0.6, 0.06], c, [-12, 0, 0])])]},
        {"name": "String", "transform": {"position": [0, 0, -0.15]},
         "components": [renderer([part("Box", [0, 0, 0], [0.01, 1.4, 0.01], "#EEEEEE")])]},
        {"name": "Nocks", "children": [
            {"name": f"Nock{i}", "transform": {"position": [0.02 * i, 0.04 * i, 0.05]}, "children": [
                {"name": "Arrow", "active": False,
                 "components": [renderer([part("Cylinder", [0, 0, 0.1], [0.02, 0.4, 0.02], "#C8A165", [90, 0, 0]),
                                          part("Cone", [0, 0, 0.52], [0.05, 0.08, 0.05], "#777777", [90, 0, 0])])]}]}
            for i in range(4)]},
        {"name": "Quiver", "transform": {"position": [0.3, -0.3, -0.4]},
         "components": [renderer([part("Cylinder", [0, 0, 0], [0.2, 0.3, 0.2], "#5A3A1E")]),
                        {"type": "BowArrowAnimation", "weaponRoot": "@:BowWeaponRoot",
                         "arrows": [f"@Quiver/Arrow{i}" for i in range(10)],
                         "arrowAlignPoint": [f"@Nocks/Nock{i}/Arrow" for i in range(4)]}],
         "children": [{"name": f"Arrow{i}", "transform": {"position": [0.05 * ((i % 3) - 1), 0.35, 0.05 * (i // 3 - 1)]},
                       "components": [renderer([part("Cylinder", [0, 0, 0], [0.015, 0.2, 0.015], "#C8A165"),
                                                part("Box", [0, 0.2, 0], [0.04, 0.06, 0.01], "#D64545")])]}
                      for i in range(10)]},
        {"name": "Arm", "transform": {"position": [0.15, -0.1, -0.6]}, "children": [
            {"name": "Elbow", "transform": {"position": [0, 0, 0.25]},
             "components": [renderer([part("Capsule", [0, 0, -0.12], [0.07, 0.12, 0.07], "#D9A37A", [90, 0, 0])])],
             "children": [{"name": "Hand", "transform": {"position": [0, 0, 0.22]},
                           "components": [renderer([part("Sphere", [0, 0, 0], [0.09, 0.09, 0.09], "#D9A37A")])]}]}],
         "components": [{"type": "LimbIK", "root": "@Arm", "mid": "@Arm/Elbow", "tip": "@Arm/Elbow/Hand", "target": "@HandTarget"}]},
        {"name": "HandTarget", "transform": {"position": [0, 0, -0.15]}},
        {"name": "RocketMuzzle", "transform": {"position": [0, -0.1, 0.2]}},
        {"name": "CharmPoint", "transform": {"position": [0.05, -0.1, 0]}, "components": [{"type": "WeaponCharmAttachPoint"}]},
    ]
    comps.append({"type": "BowHandAnimation", "drawStringTransform": "@String", "weaponRoot": "@:BowWeaponRoot",
                  "limbIK": "@Arm:LimbIK", "localHandOffset": [0, 0, -0.05]})
    # Bow muzzles: the arrow rest, with as many spawn points as arrows per shot.
    children += [{"name": "Muzzles", "children": muzzle_variants(w, 0.08, 0, "Muzzles")},
                 {"name": "Scopes", "children": scope_variants(0.1, 0.0)},
                 {"name": "Magazines", "children": magazine_variants(-0.25, -0.05)},
                 {"name": "Launchers", "children": launcher_variants(w, -0.3, 0.05)}]
    children += slot_refs(0.1, 0.3, -0.3, 0.0)
    return {"name": w["key"], "components": comps, "children": children}


def double(w):
    body, front, y = gun_body(w)
    top, bottom = w["height"] / 2, -w["height"] / 2
    recoil = {"directionalKnockBack": [0, 0.02, -0.2], "directionalKnockBackDuration": 0.15, "directionalKnockBackVibrato": 2,
              "directionalKnockBackElasticity": 0.5, "rotationalKnockBack": [-14, 0, 0], "rotationalKnockBackDuration": 0.05,
              "rotationalRecoveryDuration": 0.25}
    right = {"name": "RightGun", "transform": {"position": [0.22, 0, 0]},
             "components": [{"type": "DoubleShotgunAnimation", "recoil": recoil, "muzzleParticle": "@RightGun/Flash:ParticleSystem"},
                            {"type": "DoubleShotgunReloadAnimation",
                             "magazines": [f"@RightGun/Magazines/Magazine_{i}:Magazine" for i in range(4)]}],
             "children": [{"name": "Body", "components": [renderer(body)]}, dict(flash(), transform={"position": [0, y, front + 0.3]})]
             + slots(w, front, y, top, bottom, 0.0, "RightGun/", shells=True)}
    left_parts = slots(w, front, y, top, bottom, 0.0, "LeftGun/LeftParts/", shells=True)
    left = {"name": "LeftGun", "transform": {"position": [-0.22, 0, 0]},
            "components": [{"type": "DoubleShotgunAnimation", "recoil": recoil, "muzzleParticle": "@LeftGun/Flash:ParticleSystem"},
                           {"type": "DoubleShotgunReloadAnimation",
                            "magazines": [f"@LeftGun/LeftParts/Magazines/Magazine_{i}:Magazine" for i in range(4)]}],
            "children": [{"name": "Body", "components": [renderer(body)]}, dict(flash(), transform={"position": [0, y, front + 0.3]}),
                         {"name": "LeftParts", "components": [{"type": "WeaponPartMimic", "weaponRoot": "@:DoubleShotgunRoot",
                                                               "disableMimicFire": True}],
                          "children": left_parts}]}
    extra = {"leftShotgun": "@LeftGun:DoubleShotgunAnimation", "rightShotgun": "@RightGun:DoubleShotgunAnimation",
             "shotgunLeftReloadAnim": "@LeftGun:DoubleShotgunReloadAnimation",
             "shotgunRightReloadAnim": "@RightGun:DoubleShotgunReloadAnimation",
             "leftMuzzles": [f"@LeftGun/LeftParts/Muzzles/Muzzle_{i}:Muzzle" for i in range(4)]}
    comps = root_components(w, "DoubleShotgunRoot", extra, skin=("@RightGun/Body:MeshRenderer", "@LeftGun/Body:MeshRenderer"))
    children = [right, left,
                {"name": "Stock", "components": [renderer([part("Box", [0, -0.05, -0.55], [0.6, 0.22, 0.4], w["color"])])]},
                {"name": "RocketMuzzle", "transform": {"position": [0, bottom - 0.05, front - 0.2]}},
                {"name": "CharmPoint", "transform": {"position": [0, -0.25, -0.4]}, "components": [{"type": "WeaponCharmAttachPoint"}]}]
    children += slot_refs(front, top, bottom, 0.0)
    return {"name": w["key"], "components": comps, "children": children}


def build(w):
    kind = w["kind"]
    if kind == "bow":
        return bow(w)
    if kind == "charge":
        return charge(w)
    if kind == "double":
        return double(w)
    if w["key"] == "STICKY_BOMB_LAUNCHER":
        return sticky(w)
    return standard(w)


def config():
    sts = []
    for w in WEAPONS:
        sts.append({"weaponKey": w["key"], "weaponPartConfigs": [
            {"partType": "MUZZLE", "overrideProjectileCount": w["counts"]},
            {"partType": "SCOPE", "overrideProjectileErrorMinMax": w["minmax"]},
            {"partType": "MAGAZINE", "overrideMagazine": w["mags"]},
            {"partType": "LAUNCHER", "overrideLauncher": w["launchers"]}]})
    return {"type": "WeaponConfig", "weaponSts": sts}


def main():
    root = os.path.join(os.path.dirname(__file__), "..", "..", "content")
    os.makedirs(os.path.join(root, "prefabs", "weapons"), exist_ok=True)
    for w in WEAPONS:
        with open(os.path.join(root, "prefabs", "weapons", w["key"] + ".json"), "w") as f:
            json.dump(build(w), f, indent=1)
            f.write("\n")
    with open(os.path.join(root, "config", "WeaponConfig.json"), "w") as f:
        json.dump(config(), f, indent=1)
        f.write("\n")
    skins = {"type": "WeaponSkinConfig", "skins": [
        {"color": "#5B5F66"},
        {"color": "#B57BFF", "emission": [0.25, 0.1, 0.35]}]}
    with open(os.path.join(root, "config", "WeaponSkinConfig.json"), "w") as f:
        json.dump(skins, f, indent=1)
        f.write("\n")


if __name__ == "__main__":
    main()
