#!/usr/bin/env python3
"""Writes the sample keyword file: phrase<TAB>monthly searches, one per line.

Deterministic: the same file every run. Usage: make_sample.py > keywords.tsv
"""
import random

TOPICS = {
    "garden tools": 48000, "running shoes": 91000, "coffee maker": 74000,
    "digital camera": 66000, "laptop": 150000, "mountain bike": 40000,
    "dog food": 55000, "office chair": 39000, "electric guitar": 27000,
    "hiking boots": 33000, "car insurance": 120000, "wedding dress": 61000,
    "yoga mat": 22000, "gas grill": 29000, "baby stroller": 35000,
    "home loan": 47000, "travel insurance": 38000, "cell phone": 135000,
    "flat screen tv": 58000, "vacuum cleaner": 44000, "kitchen knives": 18000,
    "sunglasses": 52000, "watches": 83000, "golf clubs": 31000,
    "web hosting": 64000, "domain names": 26000, "cheap flights": 99000,
    "hotel rooms": 57000, "used cars": 110000, "wood flooring": 16000,
    "water filter": 21000, "air conditioner": 42000, "tennis racket": 12000,
    "fishing rod": 14000, "camping tent": 23000, "printer ink": 37000,
    "desk lamp": 9000, "bed sheets": 19000, "cat litter": 11000,
    "protein powder": 28000, "vitamins": 46000, "hair dryer": 17000,
    "perfume": 68000, "engagement rings": 53000, "board games": 15000,
    "video games": 97000, "guitar lessons": 13000, "spanish lessons": 10000,
    "online degree": 34000, "resume template": 24000,
}
BEFORE = ["cheap", "best", "buy", "discount", "used", "new", "professional",
          "small", "large", "wholesale", "custom", "electric", "portable",
          "vintage", "luxury", "lightweight", "compact"]
AFTER = ["reviews", "for sale", "online", "uk", "for kids", "for women",
         "for men", "store", "prices", "deals", "parts", "repair",
         "rental", "brands", "comparison", "guide", "accessories",
         "free shipping", "near me", "sale"]


def main():
    rng = random.Random(20261215)
    rows = {}
    for topic, base in TOPICS.items():
        rows[topic] = base
        for word in BEFORE:
            rows[f"{word} {topic}"] = max(3, int(base * rng.uniform(0.004, 0.12)))
        for word in AFTER:
            rows[f"{topic} {word}"] = max(3, int(base * rng.uniform(0.003, 0.10)))
        for _ in range(25):
            a, b = rng.choice(BEFORE), rng.choice(AFTER)
            rows[f"{a} {topic} {b}"] = max(1, int(base * rng.uniform(0.0005, 0.02)))
    for phrase, count in sorted(rows.items()):
        print(f"{phrase}\t{count}")


if __name__ == "__main__":
    main()
