"""A bot that plays Tarsuvo through the QA port the way an attentive ordinary player does.

It only touches what a player's hands touch (tap, joystick, key, drag) and only reads what a
player's eyes read off the screen (the answers of player, enemies, views, save, areas, state,
find, text, log). Between two decisions it lets 0.25-0.45 s of the game's time pass with one
`step`: about three decisions a second, a person's reaction time.

    bot = PlayerBot(GamePort(binary, data_dir, seed=3, fps=30), bot_seed=3, profile="normal")
    summary = bot.play(minutes=30)

What it knows is what a player learns from the creatures' descriptions and a few fights: each
kind's temper (flees, hits back, hunts), roughly how far it notices and bites, and that a kind
two steps above its own is deadly. See docs/balance.md, "The playing bot".
"""

import json
import math
import random
import time

# ---- what a player knows of the twelve kinds (from their looks, descriptions and fights)

KINDS = ["Fuzhu", "DaXie", "PingFeng", "DiMianEr", "PaoXiao", "XiMuWang", "DongHuangTaiYi",
         "NianShow", "KungPeng", "Zheng", "B_DanKnag", "YingZhao"]
KIND_INDEX = {name: i for i, name in enumerate(KINDS)}
ESCAPE, PASSIVE, HUNTER = "flees", "hits back", "hunts"
TEMPER = [ESCAPE, HUNTER, PASSIVE, ESCAPE, HUNTER, PASSIVE, PASSIVE, HUNTER, PASSIVE, HUNTER, ESCAPE, HUNTER]
HEIGHT = [0.5, 0.65, 0.8, 1.0, 1.3, 1.7, 2.1, 2.7, 3.4, 4.3, 5.5, 7.0]        # metres, as seen
REACH = [2.0, 3.0, 3.0, 3.2, 3.4, 3.7, 4.0, 4.4, 4.9, 5.5, 6.6, 7.0]           # how far a bite lands
NOTICE = [8, 10, 9, 10, 11, 12, 13, 14, 16, 18, 20, 22]                        # how far it notices
PROPS = ["D_Berry_Tree", "C_Coconut", "D_BirdsNest"]

# ---- the player's habits

VIEW_DISTANCE = 32.0      # metres of the ground the screen shows around the creature
BOSS_WAKE = 40.0          # a spawn area fills once the creature is this close
BOSS_KEEP_OFF = 46.0      # how far the bot keeps from an arena it is not ready for
THIRSTY, HUNGRY = 40, 35  # reserves below which the bot goes looking for a prop
GIVE_UP_AFTER = 8.0       # seconds of walking at a body or prop without getting nearer
CARD_ORDER = ["攻击力", "每秒回血", "生命值", "进化速度", "移动速度", "防御力"]
SHOP_ORDER = ["atkBuy", "hpBuy", "speedBuy"]


def flat(p):
    return (p[0], p[2])


def dist(a, b):
    return math.hypot(a[0] - b[0], a[1] - b[1])


def norm(v):
    length = math.hypot(v[0], v[1])
    return (0.0, 0.0) if length < 1e-6 else (v[0] / length, v[1] / length)


class PlayerBot:
    def __init__(self, port, bot_seed=1, profile="normal", decision=(0.25, 0.45), events=None):
        self.port = port
        self.rng = random.Random(bot_seed)
        self.profile = profile
        self.decision = decision
        self.events = events          # file for JSON lines, or None
        self.clock0 = None            # the game's real-time clock when the new game began
        self.game0 = None
        self.now = 0.0                # seconds of play since the new game began (real-time clock)
        self.game_time = 0.0          # seconds of scaled game time since then
        self.stick = (0.0, 0.0)
        self.known_props = []         # {"pos", "water", "ready_at"}
        self.eaten_bodies = []        # (pos, until)
        self.bodies_prev = []
        self.waypoint = None
        self.waypoint_until = 0.0
        self.detour_until = 0.0
        self.detour = (0.0, 0.0)
        self.trail = []               # (time, pos) while pushing
        self.areas = []
        self.areas_at = -1e9
        self.camera = None
        self.view_since = {}
        self.last_taps = {}
        self.shop_due = 0.0
        self.shop_prices = {}
        self.coins = None
        self.level = None
        self.ex = None
        self.kind = None
        self.reserves = None
        self.eating = None            # the devour under way: what, where, reserves before, since
        self.body_tries = {}          # body position -> seconds spent on top of it without a meal
        self.arena_kinds = {}         # arena position -> the beast seen in it
        self.me_pos = (0.0, 0.0)
        self.me_state = "Idle"
        self.enemies = []
        self.fleeing = False
        self.flight_since = None      # when the current flight began, and the health then
        self.flight_hp = None
        self.bold_until = -1.0        # until then, chasers that never land a blow are ignored
        self.dead = False
        self.result_since = None
        self.video_tries = {}
        self.swing = None             # the enemy bitten at: (kind, its health then), and the bites since
        self.swings = 0
        self.approach = None          # the target walked to: [key, nearest distance so far, since when]
        self.stats = {
            "kindEntered": {}, "deaths": [], "deathsPerKind": {}, "kills": 0, "killsPerKind": {},
            "genesEarned": 0, "genesSpent": 0, "devours": {}, "propsEaten": 0, "levelUps": {},
            "bossAreasCleared": 0, "bossesCleared": [], "exGained": 0, "purchases": {}, "cards": {},
            "flees": 0, "videos": 0, "finalKind": None, "finalLevel": None,
        }

    # ---- logging

    def minute(self):
        return round(self.now / 60.0, 2)

    def log(self, event, **fields):
        if self.events:
            self.events.write(json.dumps({"t": self.minute(), "event": event, **fields}, ensure_ascii=False) + "\n")

    # ---- the port, as a player's hands and eyes

    def step(self):
        seconds = round(self.rng.uniform(*self.decision), 3)
        answer = self.port.step(seconds)
        if self.clock0 is not None:
            self.now = answer["realTime"] - self.clock0
            self.game_time = answer["gameTime"] - self.game0
        return answer

    def views(self):
        return set(self.port.ok({"cmd": "views"})["views"])

    def active(self, name):
        return self.port.ok({"cmd": "find", "name": name}).get("active", False)

    def text(self, name):
        answer = self.port.ask({"cmd": "text", "name": name})
        return answer.get("text", "") if answer.get("ok") else ""

    def tap(self, name):
        if self.port.tap(name):
            self.last_taps[name] = self.now
            return True
        return False

    def push(self, way):
        """Holds the joystick so that the creature walks along `way` on the ground (x, z)."""
        if way == (0.0, 0.0):
            if self.stick != (0.0, 0.0):
                self.port.ask({"cmd": "joystick", "x": 0, "y": 0})
                self.stick = (0.0, 0.0)
            return
        forward = self.camera_forward()
        right = (forward[1], -forward[0])
        x = way[0] * right[0] + way[1] * right[1]
        y = way[0] * forward[0] + way[1] * forward[1]
        x, y = norm((x, y))
        x, y = round(x, 2), round(y, 2)
        # Standing while the stick is held means the finger was lifted (an advert takes every
        # touch away): put it down again.
        if abs(x - self.stick[0]) + abs(y - self.stick[1]) > 0.05 or self.me_state == "Idle":
            answer = self.port.ask({"cmd": "joystick", "x": x, "y": y})
            if answer.get("ok"):
                self.stick = (x, y)

    def camera_forward(self):
        me, cam = self.me_pos, self.camera
        if cam is None:
            return (0.0, 1.0)
        f = norm((me[0] - cam[0], me[1] - cam[1]))
        return f if f != (0.0, 0.0) else (0.0, 1.0)

    # ---- a whole run

    def start(self):
        """From the loading screen through 新游戏 and 开始游戏 into the game."""
        for _ in range(400):
            self.step()
            views = self.views()
            if "GameView" in views and "ChoseView" not in views:
                break
            if "StartView" in views:
                self.tap("newGameBtn") or self.close_advert()
            elif "ChoseView" in views:
                self.tap("startBtn") or self.close_advert()
            else:
                self.close_advert()
        else:
            raise RuntimeError("the game never reached the HUD")
        answer = self.port.step(0.0)
        self.clock0, self.game0 = answer["realTime"], answer["gameTime"]
        self.now = self.game_time = 0.0
        for name in PROPS:
            found = self.port.ok({"cmd": "find", "name": name})
            if found.get("exists"):
                self.known_props.append({"pos": flat(found["position"]), "water": name == "C_Coconut",
                                         "ready_at": 0.0, "name": name})
        self.log("start", profile=self.profile)

    def play(self, minutes, progress=None):
        wall0 = time.monotonic()
        self.start()
        next_report = 60.0
        while self.now < minutes * 60.0:
            self.step()
            self.decide()
            if progress and self.now >= next_report:
                next_report += 60.0
                progress(self.progress())
        self.push((0.0, 0.0))
        self.update_record()
        return self.summary(time.monotonic() - wall0)

    def stand_still(self, seconds):
        """The newborn left alone: start a game and do nothing for `seconds` of play."""
        wall0 = time.monotonic()
        self.start()
        while self.now < seconds:
            self.step()
            views = self.views()
            if "ResultView" in views and not self.dead:
                self.dead = True
                self.stats["deaths"].append({"t": self.minute(), "kind": "Fuzhu"})
                break
        return {"survived": not self.dead, "seconds": round(self.now, 1), "wallSeconds": round(time.monotonic() - wall0, 2)}

    def progress(self):
        return {"t": self.minute(), "kind": self.kind, "level": self.level, "kills": self.stats["kills"],
                "deaths": len(self.stats["deaths"])}

    def summary(self, wall):
        s = dict(self.stats)
        s["finalKind"] = self.kind
        s["finalLevel"] = self.level
        s["alive"] = not self.dead
        s["playMinutes"] = round(self.now / 60.0, 3)
        s["gameMinutes"] = round(self.game_time / 60.0, 3)
        s["wallSeconds"] = round(wall, 2)
        s["port"] = {k: {"count": v[0], "seconds": round(v[1], 3)} for k, v in sorted(self.port.calls.items())}
        return s

    # ---- one decision

    def decide(self):
        views = self.views()
        for name in list(self.view_since):
            if name not in views:
                del self.view_since[name]
        for name in views:
            self.view_since.setdefault(name, self.now)
        if views - {"GameView"}:
            self.push((0.0, 0.0))
            self.screens(views)
            return
        self.dead = False
        self.result_since = None
        self.roam()

    def since(self, view):
        return self.now - self.view_since.get(view, self.now)

    def close_advert(self):
        """An advert over the game: an interstitial closes once its countdown allows, a video
        runs to its end when the bot asked for it and is closed when it came by itself."""
        if not self.active("adScreen"):
            return False
        if self.tap("adCloseBtn"):
            self.log("advert closed")
        return True

    def screens(self, views):
        if "ResultView" in views:
            self.on_death()
        elif "BuffView" in views:
            self.on_cards()
        elif "UpgradeView" in views:
            if not self.tap("closeBtn"):
                self.close_advert()
        elif "AddView" in views:
            if self.profile == "video" and self.try_video("AddView", "getBtn"):
                return
            if not self.tap("closeBtn"):
                self.close_advert()
        elif "ShopView" in views:
            self.on_shop()
        elif "StartView" in views:
            self.tap("continueBtn") or self.tap("newGameBtn")
        elif "ChoseView" in views:
            self.tap("startBtn")
        else:
            for button in ("closeBtn", "noBtn"):
                if self.tap(button):
                    return
            self.close_advert()

    def try_video(self, key, button):
        """Taps a video offer once per opening and lets the video play out."""
        opened = self.view_since.get(key, self.now)
        if self.video_tries.get(key) != opened:
            if self.since(key) < 1.2:
                return True
            if self.tap(button):
                self.video_tries[key] = opened
                self.stats["videos"] += 1
                self.log("video", offer=key)
                return True
            self.close_advert()
            return True
        return self.since(key) < 9.0   # a video runs 5 s; past that the offer is given up

    def on_death(self):
        if not self.dead:
            self.dead = True
            self.update_record()
            near = self.nearest_hostile_kind()
            self.stats["deaths"].append({"t": self.minute(), "kind": self.kind, "level": self.level, "by": near})
            self.stats["deathsPerKind"][self.kind] = self.stats["deathsPerKind"].get(self.kind, 0) + 1
            self.log("death", kind=self.kind, level=self.level, by=near)
        if self.since("ResultView") < 1.2:
            return
        if self.profile == "video" and self.try_video("ResultView", "rebornBtn"):
            return
        if not self.tap("restartBtn"):
            self.close_advert()

    def on_cards(self):
        if self.since("BuffView") < 1.2:
            return
        if self.profile == "video" and self.try_video("BuffView", "getAllBtn"):
            return
        names = [self.text("card_%d" % i) for i in (1, 2, 3)]
        ranked = sorted(range(3), key=lambda i: CARD_ORDER.index(names[i]) if names[i] in CARD_ORDER else 99)
        choice = ranked[0]
        if self.tap("card_%d" % (choice + 1)):
            self.stats["cards"][names[choice]] = self.stats["cards"].get(names[choice], 0) + 1
            self.log("card", offered=names, took=names[choice])
        else:
            self.close_advert()

    def on_shop(self):
        if self.since("ShopView") < 1.0:
            return
        coins = self.read_coins()
        for button in SHOP_ORDER:
            try:
                price = int(self.text(button))
            except ValueError:
                continue
            self.shop_prices[button] = price
            # A row that takes no tap (at its top level, or not for sale) is passed over.
            if coins >= price and self.tap(button):
                self.stats["purchases"][button] = self.stats["purchases"].get(button, 0) + 1
                self.log("purchase", item=button, price=price)
                self.update_record()
                return
        if self.profile == "video" and self.try_video("ShopView", "addBtn"):
            return
        self.shop_due = self.now + 30.0
        if not self.tap("closeBtn"):
            self.close_advert()

    def read_coins(self):
        record = self.port.ok({"cmd": "save"})["save"] or {}
        return record.get("coins", 0)

    # ---- what the player keeps track of between decisions

    def update_record(self, record=None):
        if record is None:
            record = self.port.ok({"cmd": "save"})["save"] or {}
        data = record.get("playerData", {})
        coins = record.get("coins", 0)
        if self.coins is not None and coins != self.coins:
            key = "genesEarned" if coins > self.coins else "genesSpent"
            self.stats[key] += abs(coins - self.coins)
        self.coins = coins
        kind_index = data.get("modelType", 0)
        kind = KINDS[kind_index] if 0 <= kind_index < len(KINDS) else str(kind_index)
        if kind != self.kind:
            self.kind = kind
            if kind not in self.stats["kindEntered"]:
                self.stats["kindEntered"][kind] = self.minute()
                self.log("kind", kind=kind)
        level, ex = data.get("Level"), data.get("exValue")
        if self.level is not None and level is not None and level > self.level:
            self.stats["levelUps"][kind] = self.stats["levelUps"].get(kind, 0) + (level - self.level)
        if self.ex is not None and ex is not None and ex > self.ex:
            self.stats["exGained"] += ex - self.ex
        self.level, self.ex = level, ex
        old = self.reserves
        self.reserves = (data.get("HP", 0), max(1, data.get("maxHP", 1)), data.get("moistrue", 100), data.get("hungry", 100))
        return old

    def nearest_hostile_kind(self):
        best, best_d = None, 1e9
        for e in self.enemies:
            if e["state"] in ("Chase", "Atk") and e.get("active"):
                d = dist(flat(e["position"]), self.me_pos)
                if d < best_d:
                    best, best_d = e["kind"], d
        return best

    # ---- roaming, fighting, eating

    def roam(self):
        me = self.port.ok({"cmd": "player"})["player"]
        if not me:
            return
        self.me_pos = flat(me["position"])
        cam = self.port.ok({"cmd": "find", "name": "Camera"})
        self.camera = flat(cam["position"]) if cam.get("exists") else None
        self.me_state = me["state"]
        if self.active("adScreen"):
            # An advert that came by itself (the reward box asks for a video when touched):
            # the video player watches it, anyone else closes it.
            if self.profile != "video":
                self.tap("adCloseBtn")
            return
        every = self.port.ok({"cmd": "enemies"})["enemies"]
        self.enemies = [e for e in every if e.get("active")]
        self.update_record()
        self.after_meal()
        if self.now - self.areas_at > 5.0:
            self.look_at_areas()
        self.count_kills(every)
        t = KIND_INDEX.get(self.kind, 0)
        hp, max_hp, water, food = self.reserves
        health = hp / max_hp

        if me["state"] in ("Die", "Eat"):
            self.push((0.0, 0.0))
            return
        if self.active("upBtn"):
            self.push((0.0, 0.0))
            if self.tap("upBtn"):
                self.log("evolve", kind=self.kind)
            return

        threats = self.threats(t, health)
        if threats and self.now < self.bold_until:
            if hp < self.flight_hp:
                self.bold_until = -1.0   # it bites after all: run again
            else:
                # Hunting on the run: only a chaser about to bite sends it off again.
                threats = [(e, d) for e, d in threats if d < REACH[KIND_INDEX.get(e["kind"], 0)] + 3.0]
        if threats:
            self.flee(threats, hp)
            return
        if self.now >= self.bold_until:
            self.flight_since = None
        if self.active("eatBtn"):
            self.push((0.0, 0.0))
            if self.tap("eatBtn") and self.eating is None:
                what, pos, kind = self.meal_target()
                self.eating = {"what": what, "pos": pos, "kind": kind, "before": self.reserves,
                               "since": self.now, "seen": False}
            return
        if self.now >= self.shop_due and self.coins >= min(self.shop_prices.values() or [100]):
            self.shop_due = self.now + 20.0
            if self.tap("shopBtn"):
                return

        target = None
        if water < THIRSTY or food < HUNGRY or (health < 0.5 and t <= 4):
            target = self.prop_target(water < THIRSTY)
        if target is None:
            body = self.body_target()
            if body is not None:
                target = ("body", body)
                key = (round(body[0], 1), round(body[1], 1))
                if dist(body, self.me_pos) < 1.0:
                    # On top of it and no devour offered: it is not to be had.
                    self.body_tries[key] = self.body_tries.get(key, 0) + 1
                    if self.body_tries[key] > 8:
                        self.eaten_bodies.append((body, self.now + 70.0))
        if target is None:
            prey = self.prey_target(t, health)
            if prey is not None:
                target = ("enemy", prey)
        if target is None and water < 70:
            target = self.prop_target(True, near=30.0)
        if target is None:
            target = ("roam", self.roam_point())

        what, where = target
        if what in ("body", "prop") and self.given_up(what, where):
            return
        if what == "enemy":
            e = where
            p = flat(e["position"])
            reach = REACH[t] + 0.35 * HEIGHT[KIND_INDEX.get(e["kind"], 0)]
            d = dist(p, self.me_pos)
            # Bites that leave its bar as it was are landing short: a player steps in closer.
            seen = (e["kind"], e["hp"])
            if self.swing != seen:
                self.swing, self.swings = seen, 0
            closer = 0.8 if self.swings < 3 else 0.35
            if d <= reach * closer and self.is_nearest(e):
                self.push((0.0, 0.0))
                if self.tap("atkBtn"):
                    self.swings += 1
                return
            self.walk_to(p, me)
        elif what == "prop":
            prop = where
            if dist(prop["pos"], self.me_pos) < 1.2:
                # There and nothing to eat: it is growing back.
                prop["ready_at"] = self.now + 35.0
                self.waypoint = None
            self.walk_to(prop["pos"], me)
        else:
            self.walk_to(where, me)

    def given_up(self, what, where):
        """A body or a prop it has walked at for a while without getting any nearer (a crowd in the
        way, a wall): a person leaves it for later and goes on with something else."""
        p = where["pos"] if what == "prop" else where
        key = (what, round(p[0], 1), round(p[1], 1))
        d = dist(p, self.me_pos)
        if self.approach is None or self.approach[0] != key or d < self.approach[1] - 0.5:
            self.approach = [key, d, self.now]
            return False
        if self.now - self.approach[2] < GIVE_UP_AFTER:
            return False
        self.approach = None
        if what == "prop":
            where["ready_at"] = self.now + 30.0
        else:
            self.eaten_bodies.append((p, self.now + 30.0))
        self.log("gave up", what=what)
        return True

    def look_at_areas(self):
        self.areas_at = self.now
        areas = self.port.ok({"cmd": "areas"})["areas"]
        # The arenas share one name: each is known by where it stands.
        cleared = ["%s at %d,%d" % (a["name"], round(a["position"][0]), round(a["position"][2]))
                   for a in areas if a["isBossArea"] and not a["active"]]
        for name in cleared:
            if name not in self.stats["bossesCleared"]:
                self.stats["bossesCleared"].append(name)
                self.stats["bossAreasCleared"] = len(self.stats["bossesCleared"])
                self.log("boss cleared", area=name)
        self.areas = areas

    def count_kills(self, every):
        dead = [e for e in every if e["state"] == "Die"]
        bodies = [flat(e["position"]) for e in dead]
        for e, p in zip(dead, bodies):
            if not any(dist(p, q) < 0.6 for q in self.bodies_prev):
                self.stats["kills"] += 1
                self.stats["killsPerKind"][e["kind"]] = self.stats["killsPerKind"].get(e["kind"], 0) + 1
                self.log("kill", kind=e["kind"], by=self.kind)
        self.bodies_prev = bodies
        self.eaten_bodies = [(p, until) for p, until in self.eaten_bodies if until > self.now]

    def meal_target(self):
        for e in self.enemies:
            p = flat(e["position"])
            if e["state"] == "Die" and dist(p, self.me_pos) < 3.0 + HEIGHT[KIND_INDEX.get(e["kind"], 0)]:
                return ("body", p, e["kind"])
        return ("prop", self.me_pos, None)

    def after_meal(self):
        """Once a devour has ended: count it, and remember where food grows."""
        meal = self.eating
        if meal is None:
            return
        if self.me_state == "Eat":
            meal["seen"] = True
            return
        if self.now - meal["since"] < 0.8:
            return
        self.eating = None
        if not meal["seen"]:
            return
        if meal["what"] == "body":
            self.eaten_bodies.append((meal["pos"], self.now + 70.0))
            self.stats["devours"][self.kind] = self.stats["devours"].get(self.kind, 0) + 1
            self.log("devour", kind=meal["kind"], by=self.kind)
            return
        self.stats["propsEaten"] += 1
        water = self.reserves[2] - meal["before"][2] >= 25
        pos = meal["pos"]
        for prop in self.known_props:
            if dist(prop["pos"], pos) < 5.0:
                prop["ready_at"] = self.now + 32.0
                prop["water"] = prop["water"] or water
                break
        else:
            self.known_props.append({"pos": pos, "water": water, "ready_at": self.now + 32.0, "name": None})
        self.log("prop", water=water)

    def threats(self, t, health):
        out = []
        for e in self.enemies:
            if not e.get("alive") or e["state"] == "Die":
                continue
            k = KIND_INDEX.get(e["kind"], 0)
            d = dist(flat(e["position"]), self.me_pos)
            if d > VIEW_DISTANCE:
                continue
            gap = k - t
            hostile = e["state"] in ("Chase", "Atk")
            if gap <= 0 or TEMPER[k] == ESCAPE:
                continue
            if gap == 1 and not (health < 0.4 and hostile):
                continue
            close = d < NOTICE[k] + 3.0 if TEMPER[k] == HUNTER else d < REACH[k] + 4.0
            if (hostile and d < NOTICE[k] + 6.0) or close:
                out.append((e, d))
        return out

    def is_boss(self, e):
        p = flat(e["position"])
        for a in self.areas:
            if a["isBossArea"] and a["active"] and dist(flat(a["position"]), p) < 25.0:
                return True
        return False

    def flee(self, threats, hp):
        away = [0.0, 0.0]
        for e, d in threats:
            p = flat(e["position"])
            v = norm((self.me_pos[0] - p[0], self.me_pos[1] - p[1]))
            w = 1.0 / max(d, 1.0)
            away[0] += v[0] * w
            away[1] += v[1] * w
        if not self.fleeing:
            self.stats["flees"] += 1
            self.log("flee", kinds=[e["kind"] for e, _ in threats])
        if self.flight_since is None or hp < self.flight_hp:
            self.flight_since, self.flight_hp = self.now, hp
        elif self.now - self.flight_since > 25.0:
            # A long chase that never landed a blow: a person stops running from it for a
            # while and goes on with the hunt, ready to run again at the first bite.
            self.bold_until = self.now + 30.0
            self.flight_since = None
            self.log("bold", kinds=[e["kind"] for e, _ in threats])
        self.fleeing = True
        self.waypoint = None
        self.walk_along(norm(tuple(away)))

    def prey_target(self, t, health):
        best, best_d = None, 1e9
        for e in self.enemies:
            if not e.get("alive") or e["state"] == "Die":
                continue
            k = KIND_INDEX.get(e["kind"], 0)
            p = flat(e["position"])
            d = dist(p, self.me_pos)
            if d > VIEW_DISTANCE + 2.0 * HEIGHT[k] or self.near_unready_arena(p, t, health):
                continue
            if self.worth_fighting(e, k, t, health) and d < best_d:
                best, best_d = e, d
        return best

    def worth_fighting(self, e, k, t, health):
        gap = k - t
        bar = e["hp"] / e["maxHp"] if e.get("maxHp") else 1.0   # the head bar, once it shows
        if self.is_boss(e):
            return gap <= 1 and health >= 0.85
        if e.get("class") not in (None, "Monster"):
            return True   # villagers and armed people fall to one bite
        if gap <= 0:
            return health >= 0.25 or TEMPER[k] == ESCAPE
        if gap == 1:
            return health >= 0.55 or TEMPER[k] == ESCAPE
        if gap == 2:
            return (TEMPER[k] == ESCAPE and health >= 0.6) or (bar <= 0.35 and health >= 0.7)
        return False

    def is_nearest(self, target):
        p = flat(target["position"])
        mine = dist(p, self.me_pos)
        for e in self.enemies:
            if e is target or not e.get("alive") or e["state"] == "Die":
                continue
            if dist(flat(e["position"]), self.me_pos) < mine - 0.05:
                return False
        return True

    def body_target(self):
        best, best_d = None, 20.0
        for e in self.enemies:
            if e["state"] != "Die":
                continue
            p = flat(e["position"])
            if any(dist(p, q) < 1.0 for q, _ in self.eaten_bodies):
                continue
            d = dist(p, self.me_pos)
            if d < best_d:
                best, best_d = p, d
        return best

    def prop_target(self, water, near=1e9):
        choices = [p for p in self.known_props if p["ready_at"] <= self.now and (p["water"] or not water)]
        if water and not choices:
            choices = [p for p in self.known_props if p["ready_at"] <= self.now]
        t = KIND_INDEX.get(self.kind, 0)
        health = self.reserves[0] / self.reserves[1]
        choices = [p for p in choices if dist(p["pos"], self.me_pos) < near and not self.near_unready_arena(p["pos"], t, health)]
        if not choices:
            return None
        return ("prop", min(choices, key=lambda p: dist(p["pos"], self.me_pos)))

    def arena_ready(self, area, t, health):
        """An arena's beast is known once it has been seen; one not seen yet is taken for the
        worst until the creature is big enough to go and look."""
        key = (round(area["position"][0]), round(area["position"][2]))
        seen = [KIND_INDEX.get(e["kind"], 11) for e in area.get("enemies", [])]
        if seen:
            self.arena_kinds[key] = max(seen)
        boss = self.arena_kinds.get(key, t + 1 if t >= 6 else 11)
        return boss - t <= 1 and health >= 0.85

    def near_unready_arena(self, p, t, health):
        for a in self.areas:
            if a["isBossArea"] and a["active"] and not self.arena_ready(a, t, health) \
                    and dist(flat(a["position"]), p) < BOSS_KEEP_OFF:
                return True
        return False

    def map_box(self):
        xs = [a["position"][0] for a in self.areas] + [self.me_pos[0]]
        zs = [a["position"][2] for a in self.areas] + [self.me_pos[1]]
        return min(xs) - 10, max(xs) + 10, min(zs) - 10, max(zs) + 10

    def roam_point(self):
        t = KIND_INDEX.get(self.kind, 0)
        health = self.reserves[0] / self.reserves[1]
        # Strong enough for an arena's beast: a player goes and takes it on.
        ready = [a for a in self.areas if a["isBossArea"] and a["active"] and self.arena_ready(a, t, health)]
        if ready:
            return min((flat(a["position"]) for a in ready), key=lambda c: dist(c, self.me_pos))
        if self.waypoint is None or self.now > self.waypoint_until or dist(self.waypoint, self.me_pos) < 4.0 \
                or self.near_unready_arena(self.waypoint, t, health):
            x0, x1, z0, z1 = self.map_box()
            for _ in range(30):
                p = (self.rng.uniform(x0, x1), self.rng.uniform(z0, z1))
                if not self.near_unready_arena(p, t, health):
                    break
            self.waypoint = p
            self.waypoint_until = self.now + 45.0
        return self.waypoint

    def walk_to(self, p, me):
        self.fleeing = False
        t = KIND_INDEX.get(self.kind, 0)
        health = self.reserves[0] / self.reserves[1]
        way = norm((p[0] - self.me_pos[0], p[1] - self.me_pos[1]))
        # Edging round an arena it is not ready for.
        for a in self.areas:
            if a["isBossArea"] and a["active"] and not self.arena_ready(a, t, health):
                c = flat(a["position"])
                if dist(c, self.me_pos) < BOSS_KEEP_OFF:
                    off = norm((self.me_pos[0] - c[0], self.me_pos[1] - c[1]))
                    way = norm((way[0] + 1.5 * off[0], way[1] + 1.5 * off[1]))
        self.walk_along(way)

    def walk_along(self, way):
        # Stuck against a wall: a short detour to one side, as a person steers round it.
        self.trail = [(t, p) for t, p in self.trail if t > self.now - 1.6] + [(self.now, self.me_pos)]
        if self.now < self.detour_until:
            way = self.detour
        elif len(self.trail) >= 4 and self.stick != (0.0, 0.0) and dist(self.trail[0][1], self.me_pos) < 0.5:
            side = 1 if self.rng.random() < 0.5 else -1
            self.detour = norm((way[0] * 0.3 - side * way[1], way[1] * 0.3 + side * way[0]))
            self.detour_until = self.now + self.rng.uniform(1.0, 2.0)
            self.trail = []
            way = self.detour
        self.push(way)
        # Running costs nothing, so the bot keeps the run switch on.
        if self.me_state == "Walk" and self.now - self.last_taps.get("speedBtn", -9.0) > 2.0:
            self.tap("speedBtn")
