import os
REPO = os.path.abspath(os.path.join(os.path.dirname(__file__), '..', '..', '..'))
# Particle descriptions: the tap poof and the four slowly changing backgrounds.
import json
OUT = os.path.join(REPO, 'assets/song4/particles')

def emitter(**k):
    base = {
        'emitterType': 0, 'maxParticles': 40, 'duration': -1,
        'particleLifespan': 4, 'particleLifespanVariance': 1,
        'angle': 90, 'angleVariance': 20, 'speed': 30, 'speedVariance': 15,
        'gravityx': 0, 'gravityy': 0,
        'radialAcceleration': 0, 'radialAccelVariance': 0, 'tangentialAcceleration': 0, 'tangentialAccelVariance': 0,
        'sourcePositionx': 0, 'sourcePositiony': 0, 'sourcePositionVariancex': 700, 'sourcePositionVariancey': 340,
        'startParticleSize': 40, 'startParticleSizeVariance': 20, 'finishParticleSize': 60, 'finishParticleSizeVariance': 20,
        'rotationStart': 0, 'rotationStartVariance': 0, 'rotationEnd': 0, 'rotationEndVariance': 0,
        'maxRadius': 0, 'maxRadiusVariance': 0, 'minRadius': 0, 'minRadiusVariance': 0,
        'rotatePerSecond': 0, 'rotatePerSecondVariance': 0,
        'blendFuncSource': 770, 'blendFuncDestination': 771,
    }
    colors = k.pop('colors')
    for prefix, (r, g, b, a) in colors.items():
        base[f'{prefix}Red'], base[f'{prefix}Green'], base[f'{prefix}Blue'], base[f'{prefix}Alpha'] = r, g, b, a
    base.update(k)
    base['emissionRate'] = round(base['maxParticles'] / base['particleLifespan'], 3)
    return base

files = {
    # Soft bubbles rising everywhere.
    'bg1': emitter(textureFileName='bubble.png', maxParticles=50, particleLifespan=5, particleLifespanVariance=2,
                   angle=90, angleVariance=30, speed=40, speedVariance=20, startParticleSize=34, finishParticleSize=56,
                   colors={'startColor': (0.45, 0.75, 1.0, 0.55), 'startColorVariance': (0.3, 0.2, 0.0, 0.2),
                           'finishColor': (0.7, 0.55, 1.0, 0.0), 'finishColorVariance': (0.2, 0.2, 0.0, 0.0)}),
    # Twinkling stars that turn slowly.
    'bg2': emitter(textureFileName='star.png', maxParticles=44, particleLifespan=4, particleLifespanVariance=1.5,
                   speed=10, speedVariance=10, angleVariance=180, startParticleSize=20, startParticleSizeVariance=16,
                   finishParticleSize=44, rotationStart=0, rotationStartVariance=180, rotationEnd=90, rotationEndVariance=90,
                   colors={'startColor': (1.0, 0.8, 0.2, 0.7), 'startColorVariance': (0.0, 0.2, 0.4, 0.2),
                           'finishColor': (1.0, 0.6, 0.3, 0.0), 'finishColorVariance': (0.0, 0.2, 0.3, 0.0)}),
    # Hearts drifting down.
    'bg3': emitter(textureFileName='heart.png', maxParticles=44, particleLifespan=6, particleLifespanVariance=2,
                   angle=270, angleVariance=25, speed=35, speedVariance=15, startParticleSize=26, startParticleSizeVariance=14,
                   finishParticleSize=30, rotationStart=0, rotationStartVariance=40, rotationEnd=0, rotationEndVariance=120,
                   colors={'startColor': (1.0, 0.45, 0.65, 0.6), 'startColorVariance': (0.0, 0.3, 0.3, 0.2),
                           'finishColor': (1.0, 0.6, 0.8, 0.0), 'finishColorVariance': (0.0, 0.2, 0.2, 0.0)}),
    # Soft puffs circling the middle of the screen.
    'bg4': emitter(textureFileName='puff.png', emitterType=1, maxParticles=60, particleLifespan=6, particleLifespanVariance=1,
                   maxRadius=380, maxRadiusVariance=80, minRadius=60, minRadiusVariance=20, rotatePerSecond=25,
                   rotatePerSecondVariance=10, angleVariance=180, sourcePositionVariancex=0, sourcePositionVariancey=0,
                   startParticleSize=60, startParticleSizeVariance=30, finishParticleSize=20,
                   colors={'startColor': (0.55, 0.9, 0.6, 0.5), 'startColorVariance': (0.3, 0.1, 0.4, 0.2),
                           'finishColor': (0.4, 0.8, 1.0, 0.0), 'finishColorVariance': (0.2, 0.2, 0.0, 0.0)}),
    # A short burst of puffs when a letter and its object swap.
    'poof1': emitter(textureFileName='puff.png', maxParticles=80, duration=0.25, particleLifespan=0.55, particleLifespanVariance=0.2,
                     angleVariance=180, speed=230, speedVariance=110, sourcePositionVariancex=16, sourcePositionVariancey=16,
                     startParticleSize=90, startParticleSizeVariance=40, finishParticleSize=30, finishParticleSizeVariance=10,
                     colors={'startColor': (0.8, 0.72, 1.0, 1.0), 'startColorVariance': (0.2, 0.28, 0.0, 0.0),
                             'finishColor': (1.0, 0.9, 1.0, 0.0), 'finishColorVariance': (0.0, 0.1, 0.0, 0.0)}),
}
for name, data in files.items():
    with open(f'{OUT}/{name}.json', 'w') as f:
        json.dump(data, f, indent=1)
        f.write('\n')
