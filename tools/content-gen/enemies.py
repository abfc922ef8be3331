#!/usr/bin/env python3
"""Writes the enemy templates of content/prefabs/enemies: creatures built from the renderer's primitives,
each a small active ragdoll whose muscles carry the shootable colliders. Run from the repository root."""
import json, os

OUT = "content/prefabs/enemies"
# Every hit pushes each muscle with an impulse of 75 N s and a bullet its muscle with 100 more: the bodies
# are heavier than life so that this staggers a creature by a couple of metres per second instead of
# launching it (only these impulses and the joints see the masses; gravity does not).
HEFT = 3

def part(prim, pos, scale, color, rot=(0, 0, 0), emission=None, texture=None):
    m = {"color": color}
    if emission: m["emission"] = emission
    if texture: m["texture"] = texture
    return {"primitive": prim, "localPosition": list(pos), "localRotation": list(rot), "localScale": list(scale), "material": m}

def eye(pos, r=0.09):
    return [part("Sphere", pos, (r, r, r), "#F2E85A", emission=[0.35, 0.3, 0.0]),
            part("Sphere", (pos[0] * 1.12, pos[1], pos[2] + r * 0.3), (r * 0.5,) * 3, "#101010")]

def muscle(name, collider, parts, piece="NONE", multiplier=1.0, shadow=False):
    comps = [{"type": "Rigidbody", "isKinematic": True}, collider,
             {"type": "DamageableBodyPiece", "bodyPiece": piece, "damageMultiplier": multiplier},
             {"type": "MeshRenderer", "parts": parts, "blobShadow": shadow}]
    return {"name": name, "layer": "Ragdoll", "components": comps}

def capsule(center, radius, height, direction):
    return {"type": "CapsuleCollider", "center": list(center), "radius": radius, "height": height, "direction": direction}

def box(center, size):
    return {"type": "BoxCollider", "center": list(center), "size": list(size)}

def sphere(center, radius):
    return {"type": "SphereCollider", "center": list(center), "radius": radius}

def creature(name, entity, stats, hips_y, bones, muscles, extra_children=(), enemy_extra=None):
    """bones: {muscle name: (position in rig space, parent muscle, mass, swing)}; Hips first.
    Masses are those of real animals of the size times HEFT, about 40 kg a muscle (a hit pushes every
    muscle, so a creature of many muscles must weigh more), and no limb is lighter than about a tenth of
    the hips: each muscle takes the same impulse (and a struck one a bullet's more), which sends a light
    limb off far faster than the joint to a heavy body can hold it."""
    desc = []
    hips = bones["Hips"][0]
    bone_children = []
    for mname, (pos, parent, mass, swing) in bones.items():
        d = {"name": mname, "bone": "Hips" if mname == "Hips" else "Hips/" + mname, "mass": round(mass * HEFT, 2),
             "swing1Limit": swing, "swing2Limit": swing, "twistLimit": min(swing, 20)}
        if parent: d["parent"] = parent
        desc.append(d)
        if mname != "Hips":
            bone_children.append({"name": mname, "transform": {"position": [pos[0] - hips[0], pos[1] - hips[1], pos[2] - hips[2]]}})
    puppet = {"name": "Puppet", "children": [m for m in muscles]}
    # Muscle objects start where their bones are (the ragdoll moves them onto the bones at build).
    for m in puppet["children"]:
        p = bones[m["name"]][0]
        m["transform"] = {"position": list(p)}
    rig = {"name": "Rig", "layer": "Enemy",
           "components": [{"type": "Ragdoll", "mode": "Kinematic", "pinWeight": 1, "muscleSpring": 100,
                           "description": {"muscles": desc}}],
           "children": [puppet, {"name": "Hips", "transform": {"position": list(hips)}, "children": bone_children}]
                       + list(extra_children)}
    enemy = {"type": "Enemy", "entityType": entity, "ragdoll": "@Rig:Ragdoll"}
    enemy.update(stats)
    if enemy_extra: enemy.update(enemy_extra)
    doc = {"name": name, "tag": "Enemy", "layer": "Enemy", "components": [enemy], "children": [rig]}
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")

def raptor(name, entity, stats, s=1.0, skin="#5E9A3A", dark="#2F5A22", belly="#C9D98E", spikes=None):
    hy = 1.0 * s
    w = round(s ** 3, 2)  # masses grow with the volume
    bones = {
        "Hips": ((0, hy, 0), None, 45 * w, 20),
        "Head": ((0, hy + 0.45 * s, 0.75 * s), "Hips", 10 * w, 25),
        "Tail": ((0, hy + 0.05 * s, -0.55 * s), "Hips", 10 * w, 25),
        "LegL": ((0.24 * s, hy - 0.05 * s, -0.1 * s), "Hips", 10 * w, 35),
        "LegR": ((-0.24 * s, hy - 0.05 * s, -0.1 * s), "Hips", 10 * w, 35),
        "ArmL": ((0.2 * s, hy + 0.05 * s, 0.45 * s), "Hips", 5 * w, 35),
        "ArmR": ((-0.2 * s, hy + 0.05 * s, 0.45 * s), "Hips", 5 * w, 35),
    }
    body = [part("Sphere", (0, 0, 0), (0.62 * s, 0.62 * s, 1.25 * s), skin),
            part("Sphere", (0, -0.12 * s, 0.05 * s), (0.5 * s, 0.45 * s, 1.0 * s), belly),
            part("Capsule", (0, 0.25 * s, 0.5 * s), (0.26 * s, 0.32 * s, 0.26 * s), skin, rot=(-35, 0, 0)),
            part("Box", (0, 0.3 * s, 0.0), (0.08 * s, 0.08 * s, 0.9 * s), dark)]
    if spikes:
        for i in range(5):
            body.append(part("Cone", (0, 0.32 * s, (0.45 - 0.22 * i) * s), (0.12 * s, 0.28 * s, 0.12 * s), spikes))
    head = [part("Box", (0, 0.05 * s, 0.18 * s), (0.34 * s, 0.3 * s, 0.6 * s), skin),
            part("Box", (0, -0.13 * s, 0.22 * s), (0.28 * s, 0.08 * s, 0.5 * s), belly, rot=(12, 0, 0)),
            part("Box", (0, -0.05 * s, 0.45 * s), (0.26 * s, 0.04 * s, 0.06 * s), "#F4F0E0")]
    head += eye((0.16 * s, 0.12 * s, 0.22 * s), 0.09 * s) + eye((-0.16 * s, 0.12 * s, 0.22 * s), 0.09 * s)
    tail = [part("Cone", (0, 0, -0.6 * s), (0.3 * s, 1.3 * s, 0.3 * s), skin, rot=(-90, 0, 0)),
            part("Box", (0, 0.1 * s, -0.4 * s), (0.06 * s, 0.06 * s, 0.7 * s), dark)]
    def leg(x):
        return [part("Capsule", (0, -0.22 * s, 0.05 * s), (0.22 * s, 0.25 * s, 0.26 * s), skin, rot=(20, 0, 0)),
                part("Capsule", (0, -0.62 * s, -0.05 * s), (0.12 * s, 0.25 * s, 0.12 * s), dark, rot=(-15, 0, 0)),
                part("Box", (0, -0.9 * s, 0.1 * s), (0.16 * s, 0.06 * s, 0.3 * s), dark),
                part("Cone", (0.0, -0.88 * s, 0.3 * s), (0.05 * s, 0.14 * s, 0.05 * s), "#EEE8D0", rot=(90, 0, 0))]
    def arm():
        return [part("Capsule", (0, -0.12 * s, 0.06 * s), (0.08 * s, 0.16 * s, 0.08 * s), skin, rot=(35, 0, 0)),
                part("Cone", (0, -0.28 * s, 0.14 * s), (0.05 * s, 0.12 * s, 0.05 * s), "#EEE8D0", rot=(150, 0, 0))]
    muscles = [
        muscle("Hips", capsule((0, 0, 0), 0.3 * s, 1.3 * s, 2), body, shadow=True),
        muscle("Head", box((0, 0, 0.2 * s), (0.34 * s, 0.34 * s, 0.6 * s)), head, "HEAD", 2.0),
        muscle("Tail", capsule((0, 0, -0.6 * s), 0.13 * s, 1.2 * s, 2), tail),
        muscle("LegL", capsule((0, -0.45 * s, 0), 0.12 * s, 0.85 * s, 1), leg(1)),
        muscle("LegR", capsule((0, -0.45 * s, 0), 0.12 * s, 0.85 * s, 1), leg(-1)),
        muscle("ArmL", sphere((0, -0.12 * s, 0.06 * s), 0.07 * s), arm()),
        muscle("ArmR", sphere((0, -0.12 * s, 0.06 * s), 0.07 * s), arm()),
    ]
    creature(name, entity, stats, hy, bones, muscles)

def triceptor():
    s = 1.0
    hy = 0.85
    skin, dark, horn = "#8A6E4B", "#5C4630", "#F1E9D2"
    bones = {
        "Hips": ((0, hy, 0), None, 60, 15),
        "Head": ((0, hy + 0.05, 0.85), "Hips", 15, 20),
        "Tail": ((0, hy + 0.05, -0.75), "Hips", 10, 25),
        "LegL": ((0.38, hy - 0.2, 0.45), "Hips", 10, 30),
        "LegR": ((-0.38, hy - 0.2, 0.45), "Hips", 10, 30),
        "LegBL": ((0.4, hy - 0.2, -0.45), "Hips", 10, 30),
        "LegBR": ((-0.4, hy - 0.2, -0.45), "Hips", 10, 30),
    }
    body = [part("Sphere", (0, 0.05, 0), (1.0, 0.85, 1.7), skin),
            part("Sphere", (0, -0.15, 0), (0.85, 0.55, 1.4), "#B89B6E"),
            part("Box", (0, 0.42, -0.1), (0.12, 0.08, 1.1), dark)]
    head = [part("Box", (0, 0.0, 0.2), (0.55, 0.45, 0.6), skin),
            part("Cylinder", (0, 0.3, -0.05), (1.1, 0.05, 0.85), "#C0643A", rot=(-70, 0, 0)),
            part("Cone", (0.18, 0.3, 0.35), (0.09, 0.55, 0.09), horn, rot=(60, 0, 0)),
            part("Cone", (-0.18, 0.3, 0.35), (0.09, 0.55, 0.09), horn, rot=(60, 0, 0)),
            part("Cone", (0, 0.05, 0.55), (0.08, 0.3, 0.08), horn, rot=(70, 0, 0)),
            part("Cone", (0, -0.12, 0.55), (0.16, 0.2, 0.16), dark, rot=(100, 0, 0))]
    head += eye((0.26, 0.08, 0.3), 0.08) + eye((-0.26, 0.08, 0.3), 0.08)
    tail = [part("Cone", (0, 0, -0.45), (0.35, 0.9, 0.35), skin, rot=(-95, 0, 0))]
    def leg():
        return [part("Cylinder", (0, -0.3, 0), (0.26, 0.3, 0.26), skin),
                part("Cylinder", (0, -0.6, 0.02), (0.3, 0.04, 0.32), dark)]
    col = lambda: capsule((0, -0.3, 0), 0.13, 0.6, 1)
    muscles = [
        muscle("Hips", capsule((0, 0.05, 0), 0.42, 1.6, 2), body, shadow=True),
        muscle("Head", box((0, 0.05, 0.2), (0.55, 0.5, 0.65)), head, "HEAD", 2.0),
        muscle("Tail", capsule((0, 0, -0.45), 0.15, 0.9, 2), tail),
        muscle("LegL", col(), leg()), muscle("LegR", col(), leg()),
        muscle("LegBL", col(), leg()), muscle("LegBR", col(), leg()),
    ]
    creature("Triceptor", "Triceptor",
             {"maxHealth": 160, "moveSpeed": 1.8, "pinResistance": 2, "dropMoneyCount": 4, "dropStarCount": 0},
             hy, bones, muscles)

def trex():
    s = 1.9
    hy = 1.05 * s
    skin, dark, belly = "#7A3B2A", "#3E1E15", "#C98E66"
    bones = {
        "Hips": ((0, hy, 0), None, 250, 15),
        "Head": ((0, hy + 0.55 * s, 0.8 * s), "Hips", 50, 20),
        "Tail": ((0, hy + 0.05 * s, -0.6 * s), "Hips", 50, 20),
        "LegL": ((0.32 * s, hy - 0.1 * s, -0.05 * s), "Hips", 50, 30),
        "LegR": ((-0.32 * s, hy - 0.1 * s, -0.05 * s), "Hips", 50, 30),
        "ArmL": ((0.25 * s, hy + 0.15 * s, 0.5 * s), "Hips", 25, 35),
        "ArmR": ((-0.25 * s, hy + 0.15 * s, 0.5 * s), "Hips", 25, 35),
    }
    body = [part("Sphere", (0, 0.05 * s, 0.05 * s), (0.85 * s, 0.95 * s, 1.45 * s), skin),
            part("Sphere", (0, -0.15 * s, 0.15 * s), (0.7 * s, 0.7 * s, 1.1 * s), belly),
            part("Capsule", (0, 0.4 * s, 0.55 * s), (0.45 * s, 0.35 * s, 0.45 * s), skin, rot=(-40, 0, 0)),
            part("Box", (0, 0.48 * s, -0.05 * s), (0.1 * s, 0.1 * s, 1.0 * s), dark)]
    head = [part("Box", (0, 0.1 * s, 0.25 * s), (0.5 * s, 0.42 * s, 0.8 * s), skin),
            part("Box", (0, -0.16 * s, 0.28 * s), (0.44 * s, 0.12 * s, 0.7 * s), belly, rot=(16, 0, 0)),
            part("Box", (0, -0.06 * s, 0.3 * s), (0.46 * s, 0.08 * s, 0.65 * s), "#5A0E0E"),
            part("Box", (0.2 * s, -0.01 * s, 0.3 * s), (0.03 * s, 0.07 * s, 0.6 * s), "#F4F0E0"),
            part("Box", (-0.2 * s, -0.01 * s, 0.3 * s), (0.03 * s, 0.07 * s, 0.6 * s), "#F4F0E0"),
            part("Box", (0, 0.3 * s, 0.1 * s), (0.52 * s, 0.06 * s, 0.2 * s), dark)]
    head += eye((0.24 * s, 0.2 * s, 0.15 * s), 0.07 * s) + eye((-0.24 * s, 0.2 * s, 0.15 * s), 0.07 * s)
    tail = [part("Cone", (0, 0, -0.7 * s), (0.5 * s, 1.5 * s, 0.5 * s), skin, rot=(-95, 0, 0)),
            part("Box", (0, 0.18 * s, -0.5 * s), (0.08 * s, 0.08 * s, 0.9 * s), dark)]
    def leg():
        return [part("Capsule", (0, -0.25 * s, 0.05 * s), (0.36 * s, 0.3 * s, 0.42 * s), skin, rot=(15, 0, 0)),
                part("Capsule", (0, -0.68 * s, -0.05 * s), (0.2 * s, 0.25 * s, 0.2 * s), skin, rot=(-15, 0, 0)),
                part("Box", (0, -0.95 * s, 0.12 * s), (0.28 * s, 0.08 * s, 0.42 * s), dark)]
    def arm():
        return [part("Capsule", (0, -0.08 * s, 0.05 * s), (0.07 * s, 0.1 * s, 0.07 * s), skin, rot=(50, 0, 0))]
    muscles = [
        muscle("Hips", capsule((0, 0.05 * s, 0.05 * s), 0.45 * s, 1.5 * s, 2), body, shadow=True),
        muscle("Head", box((0, 0.05 * s, 0.25 * s), (0.5 * s, 0.55 * s, 0.8 * s)), head, "HEAD", 2.0),
        muscle("Tail", capsule((0, 0, -0.7 * s), 0.2 * s, 1.4 * s, 2), tail),
        muscle("LegL", capsule((0, -0.5 * s, 0), 0.18 * s, 0.95 * s, 1), leg()),
        muscle("LegR", capsule((0, -0.5 * s, 0), 0.18 * s, 0.95 * s, 1), leg()),
        muscle("ArmL", sphere((0, -0.08 * s, 0.05 * s), 0.06 * s), arm()),
        muscle("ArmR", sphere((0, -0.08 * s, 0.05 * s), 0.06 * s), arm()),
    ]
    creature("TRex", "TRex",
             {"maxHealth": 600, "moveSpeed": 1.6, "pinResistance": 3, "canFall": False, "dropMoneyCount": 10,
              "dropStarCount": 1},
             hy, bones, muscles)

def human():
    hy = 1.0
    camo, dark, skin = "#5B6B3A", "#3A4427", "#E0B48E"
    bones = {
        "Hips": ((0, hy, 0), None, 34, 15),
        "Head": ((0, hy + 0.62, 0), "Hips", 6, 30),
        "LegL": ((0.13, hy - 0.05, 0), "Hips", 11, 35),
        "LegR": ((-0.13, hy - 0.05, 0), "Hips", 11, 35),
        "ArmL": ((0.3, hy + 0.5, 0), "Hips", 9, 40),
        "ArmR": ((-0.3, hy + 0.5, 0), "Hips", 9, 40),
    }
    body = [part("Box", (0, 0.28, 0), (0.48, 0.6, 0.28), camo, texture="noise"),
            part("Box", (0, 0.3, 0.15), (0.4, 0.36, 0.06), dark),
            part("Box", (0, -0.02, 0), (0.46, 0.1, 0.3), "#2A2A2A")]
    head = [part("Sphere", (0, 0.12, 0), (0.26, 0.3, 0.26), skin),
            part("Box", (0, 0.14, 0.12), (0.2, 0.05, 0.03), "#202020")]
    def leg():
        return [part("Capsule", (0, -0.45, 0), (0.16, 0.45, 0.18), dark),
                part("Box", (0, -0.93, 0.05), (0.16, 0.1, 0.28), "#1E1E1E")]
    def arm():
        return [part("Capsule", (0, -0.3, 0), (0.12, 0.32, 0.12), camo), part("Sphere", (0, -0.62, 0), (0.11, 0.11, 0.11), skin)]
    rifle = part("Box", (0, -0.6, 0.3), (0.06, 0.1, 0.7), "#222222")
    muscles = [
        muscle("Hips", box((0, 0.28, 0), (0.48, 0.62, 0.3)), body, shadow=True),
        muscle("Head", sphere((0, 0.12, 0), 0.15), head, "HEAD", 2.5),
        muscle("LegL", capsule((0, -0.45, 0), 0.09, 0.95, 1), leg()),
        muscle("LegR", capsule((0, -0.45, 0), 0.09, 0.95, 1), leg()),
        muscle("ArmL", capsule((0, -0.3, 0), 0.07, 0.65, 1), arm()),
        muscle("ArmR", capsule((0, -0.3, 0), 0.07, 0.65, 1), arm() + [rifle]),
    ]
    helmet = {"name": "Helmet", "transform": {"position": [0, 0.22, 0]},
              "components": [{"type": "Rigidbody", "isKinematic": True, "mass": 1},
                             {"type": "SphereCollider", "radius": 0.17},
                             {"type": "MeshRenderer", "parts": [
                                 part("Sphere", (0, 0.02, 0), (0.32, 0.2, 0.34), "#4B5A2F"),
                                 part("Cylinder", (0, -0.04, 0), (0.36, 0.01, 0.38), "#3A4427")]}]}
    # The helmet sits on the head muscle, so it tumbles with the head until it is shot off.
    for m in muscles:
        if m["name"] == "Head": m["children"] = [helmet]
    creature("Human", "Human",
             {"maxHealth": 80, "moveSpeed": 1.5, "pinResistance": 1, "dropMoneyCount": 3, "dropStarCount": 0},
             hy, bones, muscles, enemy_extra={"helmet": "@Rig/Puppet/Head/Helmet:Rigidbody"})

def mantis():
    hy = 0.9
    green, dark, light = "#7CC242", "#3F7A1E", "#C8F07A"
    bones = {
        "Hips": ((0, hy, 0), None, 40, 20),
        "Head": ((0, hy + 0.8, 0.35), "Hips", 10, 30),
        "Tail": ((0, hy - 0.05, -0.2), "Hips", 12, 25),
        "ArmL": ((0.12, hy + 0.55, 0.3), "Hips", 8, 40),
        "ArmR": ((-0.12, hy + 0.55, 0.3), "Hips", 8, 40),
        "LegL": ((0.15, hy, 0.05), "Hips", 8, 35),
        "LegR": ((-0.15, hy, 0.05), "Hips", 8, 35),
        "LegBL": ((0.15, hy - 0.05, -0.15), "Hips", 8, 35),
        "LegBR": ((-0.15, hy - 0.05, -0.15), "Hips", 8, 35),
    }
    thorax = [part("Capsule", (0, 0.4, 0.18), (0.16, 0.45, 0.16), green, rot=(25, 0, 0)),
              part("Sphere", (0, 0.0, 0.0), (0.26, 0.24, 0.32), dark)]
    head = [part("Cone", (0, 0.0, 0.02), (0.3, 0.28, 0.18), green, rot=(180, 0, 0)),
            part("Sphere", (0.14, 0.06, 0.02), (0.14, 0.16, 0.14), light, emission=[0.2, 0.3, 0.05]),
            part("Sphere", (-0.14, 0.06, 0.02), (0.14, 0.16, 0.14), light, emission=[0.2, 0.3, 0.05]),
            part("Cylinder", (0.06, 0.25, 0.0), (0.015, 0.18, 0.015), dark, rot=(-20, 0, -20)),
            part("Cylinder", (-0.06, 0.25, 0.0), (0.015, 0.18, 0.015), dark, rot=(-20, 0, 20))]
    abdomen = [part("Sphere", (0, 0.05, -0.35), (0.3, 0.28, 0.8), green),
               part("Sphere", (0, 0.12, -0.3), (0.24, 0.16, 0.7), light)]
    def claw():
        return [part("Capsule", (0, -0.12, 0.12), (0.06, 0.18, 0.06), green, rot=(45, 0, 0)),
                part("Capsule", (0, -0.12, 0.32), (0.05, 0.16, 0.05), dark, rot=(-60, 0, 0)),
                part("Cone", (0, -0.25, 0.42), (0.04, 0.1, 0.04), light, rot=(160, 0, 0))]
    def leg(sx):
        return [part("Cylinder", (0.18 * sx, -0.2, 0), (0.03, 0.3, 0.03), dark, rot=(0, 0, 40 * sx)),
                part("Cylinder", (0.38 * sx, -0.62, 0), (0.025, 0.28, 0.025), dark, rot=(0, 0, -15 * sx))]
    lcol = lambda: capsule((0, -0.45, 0), 0.05, 0.8, 1)
    muscles = [
        muscle("Hips", capsule((0, 0.25, 0.1), 0.14, 0.8, 1), thorax, shadow=True),
        muscle("Head", sphere((0, 0.04, 0.02), 0.16), head, "HEAD", 2.0),
        muscle("Tail", capsule((0, 0.05, -0.35), 0.14, 0.8, 2), abdomen),
        muscle("ArmL", sphere((0, -0.12, 0.22), 0.08), claw()), muscle("ArmR", sphere((0, -0.12, 0.22), 0.08), claw()),
        muscle("LegL", lcol(), leg(1)), muscle("LegR", lcol(), leg(-1)),
        muscle("LegBL", lcol(), leg(1)), muscle("LegBR", lcol(), leg(-1)),
    ]
    creature("Mantis", "Mantis",
             {"maxHealth": 70, "moveSpeed": 2.8, "pinResistance": 1, "dropMoneyCount": 2, "dropStarCount": 0},
             hy, bones, muscles)

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    raptor("Raptor", "Raptor",
           {"maxHealth": 100, "moveSpeed": 2.5, "pinResistance": 1, "dropMoneyCount": 3, "dropStarCount": 0})
    triceptor()
    trex()
    human()
    mantis()
    raptor("Raptor_Boss", "Raptor_Boss",
           {"maxHealth": 1500, "moveSpeed": 2.2, "pinResistance": 4, "canFall": False, "dropMoneyCount": 25,
            "dropStarCount": 3}, s=1.6, skin="#8E2A22", dark="#2A0E0C", belly="#E0A070", spikes="#F2D04A")
