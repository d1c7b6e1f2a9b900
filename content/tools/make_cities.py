#!/usr/bin/env python3
"""Writes the content that differs between the cities: each city's house pictures, its own
catalogue view "{i}_MyCity" and its target view "{i}_FriendCity" (another player's city), which
nest the shared layouts (templates/UI/Parts/MyCity.json and FriendCity.json) and give them the
city's pictures (and the own city its name). Edit the layouts there, not in the twenty views.

House pictures are addressed as "city_building" names them: "house_{CityId}_{BuildingId}" for
the intact house and "house_{CityId}_{BuildingId}_damaged" for the damaged one. The descriptors
written here are their stand-ins (one colour per city, one size per house type); make_art.py
draws their pictures at the same sizes.
The tutorial's markers sit on controls of these views: the first city's build-list button, and
the land buttons of the first three target views, the made-up cities the tutorial's slot part
attacks (view 0, then 1) and raids (view 2).
Run it after changing the number of cities, then make_catalogue.py.
"""
import colorsys
import json
import pathlib

root = pathlib.Path(__file__).resolve().parent.parent
CITIES = 10
HOUSE_TYPES = 5

# The slot part's land steps by target view and land: the first attack's house (land 3, the
# only one it can hit), the second attack's house, and the raid's three digs in the order the
# script points at them (Step5, Step3, Step6).
TARGET_LAND_STEPS = {
    0: {3: "Step3"},
    1: {1: "Step5"},
    2: {1: "Step5", 3: "Step3", 4: "Step6"},
}


def marker(part, step):
    return {"TutorialStepButtons": {"tutorialType": part, "step": step}}


def house_colour(city, house_type, damaged):
    hue = (city - 1) / CITIES
    lightness = 0.55 + 0.05 * (house_type - 3)
    saturation = 0.25 if damaged else 0.65
    if damaged:
        lightness -= 0.2
    r, g, b = colorsys.hls_to_rgb(hue, lightness, saturation)
    return "#%02X%02X%02X" % (round(r * 255), round(g * 255), round(b * 255))


def house_sprite(city, house_type, damaged):
    return {
        "width": 88,
        "height": 72 + 8 * house_type,
        "shape": "roundRect",
        "color": house_colour(city, house_type, damaged),
        "outline": "#7A2E1F" if damaged else "#FFFFFF",
        "outlineWidth": 6 if damaged else 4,
    }


def house_addresses(city):
    addresses = []
    for house_type in range(1, HOUSE_TYPES + 1):
        addresses.append(f"house_{city}_{house_type}")
        addresses.append(f"house_{city}_{house_type}_damaged")
    return addresses


def write_json(path, value):
    path.write_text(json.dumps(value, indent=1, ensure_ascii=False) + "\n")


def main():
    sprites = root / "sprites"
    catalogue = root / "templates" / "Catalogue"
    for city in range(1, CITIES + 1):
        for house_type in range(1, HOUSE_TYPES + 1):
            for damaged in (False, True):
                name = f"house_{city}_{house_type}" + ("_damaged" if damaged else "")
                write_json(sprites / f"{name}.json", house_sprite(city, house_type, damaged))
        view = {
            "template": "UI/Parts/MyCity",
            "components": {"MyCityController": {"_houseSprites": house_addresses(city)}},
            "overrides": {"Title/Label": {"Text": {"key": f"^city_{city}"}}},
        }
        if city == 1:
            view["overrides"]["BuildListButton"] = marker("CreateFirstBuilding", "Step2")
        write_json(catalogue / f"{city - 1}_MyCity.json", view)
        target = {
            "template": "UI/Parts/FriendCity",
            "components": {"FriendCityController": {"_houseSprites": house_addresses(city)}},
        }
        steps = TARGET_LAND_STEPS.get(city - 1, {})
        if steps:
            target["overrides"] = {f"Lands/Land{land}/Functions/Action": marker("SlotMachine", step)
                                   for land, step in sorted(steps.items())}
        write_json(catalogue / f"{city - 1}_FriendCity.json", target)
    print(f"{CITIES} cities")


if __name__ == "__main__":
    main()
