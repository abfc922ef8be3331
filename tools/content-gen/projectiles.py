#!/usr/bin/env python3
"""Writes the projectile templates of content/prefabs/projectiles (one per projectile key). Run from the
repository root. Sound numbers are the audio manager's sound types (-1: none)."""
import json, os

OUT = "content/prefabs/projectiles"

def burst(name, color, count=12, speed=(2, 5), size=(0.05, 0.12), life=(0.2, 0.4), gravity=0.5):
    return {"name": name, "components": [{
        "type": "ParticleSystem", "duration": 0.5, "looping": False, "playOnAwake": False, "emissionRate": 0,
        "bursts": [{"time": 0, "count": count}], "startLifetime": {"min": life[0], "max": life[1]},
        "startSpeed": {"min": speed[0], "max": speed[1]}, "startSize": {"min": size[0], "max": size[1]},
        "startColor": {"min": color, "max": color}, "gravityModifier": gravity, "simulationSpace": "World",
        "maxParticles": max(count, 8), "shape": {"type": "Sphere", "radius": 0.05}}]}

def trail(name, color, rate=40, size=(0.08, 0.16)):
    return {"name": name, "components": [{
        "type": "ParticleSystem", "duration": 1, "looping": True, "playOnAwake": True, "emissionRate": rate,
        "startLifetime": {"min": 0.2, "max": 0.35}, "startSpeed": {"min": 0, "max": 0.3},
        "startSize": {"min": size[0], "max": size[1]}, "startColor": {"min": color, "max": color},
        "simulationSpace": "World", "maxParticles": 32, "shape": {"type": "Sphere", "radius": 0.03},
        "sizeOverLifetime": [{"time": 0, "value": 1}, {"time": 1, "value": 0}]}]}

def visual(parts):
    return {"name": "Visual", "components": [{"type": "MeshRenderer", "parts": parts}]}

def p(prim, pos, scale, color, rot=(0, 0, 0), emission=None):
    m = {"color": color}
    if emission: m["emission"] = emission
    return {"primitive": prim, "localPosition": list(pos), "localRotation": list(rot), "localScale": list(scale), "material": m}

def write(name, doc):
    with open(os.path.join(OUT, name + ".json"), "w") as f:
        json.dump(doc, f, indent=1)
        f.write("\n")

def bullet(name, key, pen, color, length=0.35, width=0.05, extra_children=(), extra_components=()):
    doc = {"name": name, "layer": "Ignore Raycast", "components": [
        {"type": "BulletProjectile", "key": key, "maxPenCount": pen, "hitMetal": 1, "hitFlesh": 2,
         "visual": "@Visual:MeshRenderer", "hitParticle": "@Hit:ParticleSystem"}] + list(extra_components),
        "children": [visual([p("Capsule", (0, 0, 0), (width, length / 2, width), color, rot=(90, 0, 0), emission=[0.8, 0.6, 0.2])]),
                     burst("Hit", [0.7, 0.05, 0.05, 1])] + list(extra_children)}
    write(name, doc)

if __name__ == "__main__":
    os.makedirs(OUT, exist_ok=True)
    bullet("Bullet", "GUN", 1, "#FFE08A")
    bullet("ShotgunPellet", "SHOTGUN", 1, "#FFD070", length=0.2, width=0.04)
    bullet("RifleBullet", "RIFLE", 2, "#FFE8A0", length=0.45)
    bullet("SniperBullet", "SNIPER_PROJECTILE", 4, "#FFFFFF", length=0.8, width=0.04,
           extra_children=[trail("Trail", [1, 1, 1, 0.6], rate=80, size=(0.03, 0.06))])
    for i, c in enumerate(["#7FD6FF", "#A07CFF", "#FF66CC", "#FF4A2A"], start=1):
        doc_name = "EnergyOrb%d" % i
        orb = {"name": "Glow", "components": [{
            "type": "ParticleSystem", "duration": 1, "looping": True, "playOnAwake": True, "emissionRate": 30,
            "startLifetime": {"min": 0.2, "max": 0.3}, "startSpeed": {"min": 0, "max": 0.4},
            "startSize": {"min": 0.15, "max": 0.3}, "simulationSpace": "World", "maxParticles": 24,
            "shape": {"type": "Sphere", "radius": 0.1}}, {"type": "ChargeGunParticleEffect"}]}
        doc = {"name": doc_name, "layer": "Ignore Raycast", "components": [
            {"type": "BulletProjectile", "key": "ENERGY_ORB_%d" % i, "maxPenCount": 3, "hitMetal": 1, "hitFlesh": 2,
             "visual": "@Visual:MeshRenderer", "hitParticle": "@Hit:ParticleSystem"}],
            "children": [visual([p("Sphere", (0, 0, 0), (0.25, 0.25, 0.25), c, emission=[0.6, 0.6, 0.9])]),
                         burst("Hit", [0.6, 0.8, 1, 1], count=16), orb]}
        write(doc_name, doc)
    write("Flame", {"name": "Flame", "layer": "Ignore Raycast", "components": [
        {"type": "FlamethrowerProjectile", "key": "FLAMETHROWER_PROJECTILE", "hitMetal": 1, "hitFlesh": 3,
         "flameParticle": "@FlameBurn:ParticleSystem"}],
        "children": [trail("Puff", [1, 0.55, 0.1, 0.9], rate=50, size=(0.2, 0.4)),
                     trail("FlameBurn", [1, 0.35, 0.05, 0.9], rate=30, size=(0.15, 0.3))]})
    write("Rocket", {"name": "Rocket", "layer": "Ignore Raycast", "components": [
        {"type": "RocketProjectile", "key": "ROCKET", "movementAmplitude": 1.5, "damageFallOffScale": 1,
         "explosionSound": 4, "visual": "@Visual:MeshRenderer", "hitParticle": "@Explosion:ParticleSystem"}],
        "children": [visual([p("Cylinder", (0, 0, 0), (0.12, 0.25, 0.12), "#6B6B6B", rot=(90, 0, 0)),
                             p("Cone", (0, 0, 0.32), (0.12, 0.15, 0.12), "#C03020", rot=(90, 0, 0))]),
                     trail("Trail", [0.8, 0.8, 0.8, 0.7]),
                     burst("Explosion", [1, 0.6, 0.1, 1], count=40, speed=(3, 8), size=(0.2, 0.5), life=(0.3, 0.6), gravity=0)]})
    write("Meteor", {"name": "Meteor", "layer": "Ignore Raycast", "components": [
        {"type": "MeteorProjectile", "key": "METEOR_PROJECTILE", "movementAmplitude": 0, "damageFallOffScale": 1,
         "explosionSound": 4, "visual": "@Visual:MeshRenderer", "hitParticle": "@Explosion:ParticleSystem",
         "decalParticle": "@Decal:ParticleSystem"}],
        "children": [visual([p("Sphere", (0, 0, 0), (0.8, 0.8, 0.8), "#5A3A2A", emission=[0.6, 0.2, 0.0])]),
                     trail("Trail", [1, 0.45, 0.1, 0.8], rate=60, size=(0.3, 0.6)),
                     burst("Explosion", [1, 0.5, 0.1, 1], count=48, speed=(4, 9), size=(0.3, 0.7), life=(0.4, 0.8), gravity=0),
                     burst("Decal", [0.1, 0.08, 0.06, 1], count=8, speed=(0, 0.2), size=(0.6, 1.0), life=(3, 4), gravity=0)]})
    write("Arrow", {"name": "Arrow", "layer": "Ignore Raycast", "components": [
        {"type": "ArrowProjectile", "key": "ARROW", "movementAmplitude": 1, "hitMetal": 1, "hitFlesh": 2,
         "visual": "@Visual:MeshRenderer", "hitParticle": "@Hit:ParticleSystem"}],
        "children": [visual([p("Cylinder", (0, 0, 0), (0.03, 0.4, 0.03), "#8B5A2B", rot=(90, 0, 0)),
                             p("Cone", (0, 0, 0.42), (0.06, 0.1, 0.06), "#B0B0B0", rot=(90, 0, 0)),
                             p("Box", (0, 0, -0.36), (0.01, 0.08, 0.12), "#E04040")]),
                     burst("Hit", [0.7, 0.05, 0.05, 1])]})
    write("StickyBomb", {"name": "StickyBomb", "layer": "Ignore Raycast", "components": [
        {"type": "StickyBomb", "key": "STICKY_BOMB", "movementAmplitude": 2, "damageFallOffScale": 1,
         "explosionTimer": 3, "explosionSound": 4, "visual": "@Visual:MeshRenderer", "hitParticle": "@Explosion:ParticleSystem",
         "rb": "@:Rigidbody", "defaultMaterial": {"color": "#3A7D2C"}},
        {"type": "Rigidbody", "mass": 0.5, "useGravity": False, "drag": 100000},
        {"type": "SphereCollider", "radius": 0.15}],
        "children": [visual([p("Sphere", (0, 0, 0), (0.3, 0.3, 0.3), "#3A7D2C"),
                             p("Cylinder", (0, 0.16, 0), (0.08, 0.04, 0.08), "#222222")]),
                     burst("Explosion", [1, 0.6, 0.1, 1], count=40, speed=(3, 8), size=(0.2, 0.5), life=(0.3, 0.6), gravity=0)]})
    write("OrganicProjectile", {"name": "OrganicProjectile", "tag": "OrganicGun", "layer": "Ignore Raycast", "components": [
        {"type": "OrganicProjectile", "key": "ORGANIC_PROJECTILE", "movementAmplitude": 1.5, "damageInterval": 0.25,
         "visual": "@Visual:MeshRenderer", "eatParticle": "@Eat:ParticleSystem", "rb": "@:Rigidbody",
         "bulletPeak": "@Visual"},
        {"type": "Rigidbody", "mass": 0.3, "useGravity": False, "drag": 100000},
        {"type": "SphereCollider", "radius": 0.15}],
        "children": [visual([p("Sphere", (0, 0, 0), (0.3, 0.3, 0.36), "#9C3FB5"),
                             p("Cone", (0.08, 0, 0.18), (0.05, 0.12, 0.05), "#FFFFFF", rot=(90, 0, 0)),
                             p("Cone", (-0.08, 0, 0.18), (0.05, 0.12, 0.05), "#FFFFFF", rot=(90, 0, 0))]),
                     burst("Eat", [0.5, 0.9, 0.2, 1], count=8)]})
